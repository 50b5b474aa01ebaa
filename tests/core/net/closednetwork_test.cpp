// The QML engine's closed network: markup and sources that point outside the app load nothing and
// send nothing, whatever a view does with them; the app's own resources still load.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include "core/net/closednetworkfactory.h"
#include "support/plainlistener.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Waits for the reply and returns its body; empty on failure.
QByteArray fetch(QNetworkAccessManager& manager, const QUrl& url, QNetworkReply::NetworkError* error) {
    // The unique_ptr owns the reply and deletes it when fetch returns.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    // Spins the event loop for up to 5 s; on timeout the failure is recorded, but the error and
    // body are still read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000)) << url.toString().toStdString();
    QCoreApplication::processEvents();
    *error = reply->error();
    return reply->readAll();
}

}  // namespace

// own holds belge.pdf and an empty folder alt, and other holds x.png, so every denied row below
// names a file that exists unless it is meant to be missing.
TEST(ClosedNetworkTest, OnlyTheAppsResourcesAndItsOwnFoldersAreAllowed) {
    QTemporaryDir own;
    QTemporaryDir other;
    QFile written(own.filePath(QStringLiteral("belge.pdf")));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("%PDF");
    written.close();
    QFile foreign(other.filePath(QStringLiteral("x.png")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    ASSERT_TRUE(QDir(own.path()).mkdir(QStringLiteral("alt")));

    // Only own's path is given as an allowed folder; the qrc row shows that app resources are
    // allowed besides it.
    const ClosedNetworkFactory factory({own.path()});
    const struct {
        QString url;
        bool allowed;
    } rows[] = {
        {QStringLiteral("qrc:/qt/qml/Pelvoran/Style/qmldir"), true},
        {QUrl::fromLocalFile(own.filePath(QStringLiteral("belge.pdf"))).toString(), true},
        {QUrl::fromLocalFile(own.path()).toString(), true},
        // A path that climbs out of the folder, a missing file, another folder, a folder named alike.
        {QUrl::fromLocalFile(own.path() + QStringLiteral("/alt/../../") + QFileInfo(other.path()).fileName() +
                             QStringLiteral("/x.png"))
             .toString(),
         false},
        {QUrl::fromLocalFile(own.filePath(QStringLiteral("yok.png"))).toString(), false},
        {QUrl::fromLocalFile(other.filePath(QStringLiteral("x.png"))).toString(), false},
        {QUrl::fromLocalFile(own.path() + QStringLiteral("-eki/x.png")).toString(), false},
        {QStringLiteral("file://sunucu/paylasim/x.png"), false},
        {QStringLiteral("http://127.0.0.1:9/x.png"), false},
        {QStringLiteral("https://127.0.0.1:9/x.png"), false},
        {QStringLiteral("ftp://127.0.0.1/x.png"), false},
        {QStringLiteral("data:image/png;base64,iVBORw0KGgo="), false},
        {QStringLiteral("//127.0.0.1/x.png"), false},
        {QString(), false},
    };
    // The denied rows cover a path climbing from alt up into other, a missing file in own, a file
    // in other, a sibling folder whose name starts with own's, a file URL with a host, http,
    // https, ftp, data, a scheme-relative URL and an empty URL.
    for (const auto& row : rows) {
        EXPECT_EQ(factory.allows(QUrl(row.url)), row.allowed) << row.url.toStdString();
    }
}

// PlainListener counts connections, so a refused URL can be told apart from one that connected and
// then failed.
TEST(ClosedNetworkTest, TheEnginesManagerRefusesOutsideUrlsWithoutConnecting) {
    PlainListener listener;
    ViewHarness view({200, 100});
    QNetworkAccessManager* manager = view.engine().networkAccessManager();
    ASSERT_NE(manager, nullptr);
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    // An outside URL gives an empty body and ContentAccessDenied, while a qrc resource through the
    // same manager still loads.
    EXPECT_TRUE(fetch(*manager, QUrl(listener.url(QStringLiteral("a.png"))), &error).isEmpty());
    EXPECT_EQ(error, QNetworkReply::ContentAccessDenied);
    EXPECT_FALSE(
        fetch(*manager, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Style/qmldir")), &error).isEmpty());
    EXPECT_EQ(error, QNetworkReply::NoError);
    // Waits so that a late connection would still be counted before the zero is checked.
    QTest::qWait(100);
    EXPECT_EQ(listener.connections(), 0);
}

TEST(ClosedNetworkTest, MarkupAndSourcesPointingOutsideLoadNothing) {
    PlainListener listener;
    ViewHarness view({600, 400});
    // The markup embeds an image from the listener inside text that the two Text items render as
    // rich and styled text, while the Image and the XMLHttpRequest each point at another listener
    // URL.
    const QString markup =
        QStringLiteral("<b>Yanlış</b> parola <img src=\"%1\">").arg(listener.url(QStringLiteral("x.png")));
    // Even a view that asks for rich text, an Image or a request of its own reaches nothing.
    QObject* root = view.loadInline(R"(
        import QtQuick
        Column {
            required property string markup
            required property string imageUrl
            required property string requestUrl
            property string requestError: ""
            Text { objectName: "rich"; textFormat: Text.RichText; text: parent.markup }
            Text { objectName: "styled"; textFormat: Text.StyledText; text: parent.markup }
            Image { objectName: "image"; source: parent.imageUrl }
            Component.onCompleted: {
                const request = new XMLHttpRequest();
                request.onreadystatechange = () => {
                    if (request.readyState === XMLHttpRequest.DONE)
                        requestError = "status " + request.status;
                };
                request.open("GET", requestUrl);
                request.send();
            }
        })",
                                    {{QStringLiteral("markup"), markup},
                                     {QStringLiteral("imageUrl"), listener.url(QStringLiteral("y.png"))},
                                     {QStringLiteral("requestUrl"), listener.url(QStringLiteral("z.json"))}});
    ASSERT_NE(root, nullptr);
    // Status 3 is the Image error state, and the request's handler sets requestError once the
    // request is done, so both loads have ended before the checks.
    ASSERT_TRUE(view.waitFor([&] {
        return view.property(QStringLiteral("image"), "status").toInt() == 3 /* Image.Error */ &&
               !root->property("requestError").toString().isEmpty();
    }));
    // A further wait lets any late fetch from the markup reach the listener before the counts are
    // read.
    QTest::qWait(200);
    EXPECT_EQ(listener.connections(), 0);
    // No connection and no received data mean that none of the three routes sent anything.
    EXPECT_TRUE(listener.received().isEmpty());
}
