// Customer-file photos: fetched through the server client with the token, small ones shared through
// its cache, decoded for QML and shown through the app's image store.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>

#include "core/net/imagestore.h"
#include "sales/customerphoto.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Draws a solid image of the requested size and encodes it as PNG into an in-memory buffer. It
// returns the bytes as std::string so FakeResponse::text can serve them. The decoded-size checks
// below depend on the width and height given here.
std::string pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Both thumbnails point at asset "a-1" of file "f-1", so a shared download can be seen. Only the
// first follows `firstAsset`, so a test can move that one alone to another asset. `full` turns
// both into full-image requests at once, because each binds `thumbnail` to its negation.
const QByteArray kTwoPhotos = R"(
import QtQuick
import Pelvoran.Core
import Pelvoran.Sales
Item {
    property SessionController session
    property string firstAsset: "a-1"
    property bool full: false
    CustomerPhotoThumbnail {
        objectName: "first"; width: 160; height: 110
        session: parent.session; customerFileId: "f-1"; assetId: parent.firstAsset; thumbnail: !parent.full
    }
    CustomerPhotoThumbnail {
        objectName: "second"; y: 120; width: 64; height: 44
        session: parent.session; customerFileId: "f-1"; assetId: "a-1"; thumbnail: !parent.full
    }
})";

// `server` is declared before `signedIn` because members are built in declaration order and
// `signedIn` is constructed from `server`. It signs in as "OWNER" with an empty permission list.
struct PhotoFixture {
    PhotoFixture() : signedIn(server, "OWNER", {}) {}
    // The session goes in as an initial property of the inline root. The root pointer is both kept
    // and returned, so callers can ASSERT on null before touching `root`.
    QObject* load() {
        root = view.loadInline(kTwoPhotos,
                               {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())}});
        return root;
    }
    // A thumbnail's loader is looked up by the thumbnail's objectName plus "-loader", and its
    // `status` is read as CustomerPhotoLoader::Status. A missing loader would be dereferenced
    // here, so call this only after load().
    CustomerPhotoLoader::Status status(const char* name) {
        return view.find(QString::fromLatin1(name) + QStringLiteral("-loader"))
            ->property("status")
            .value<CustomerPhotoLoader::Status>();
    }
    // Polls status() through the harness until it equals `wanted`; the result is whatever waitFor
    // reports, false when the state never arrives.
    bool waitStatus(const char* name, CustomerPhotoLoader::Status wanted) {
        return view.waitFor([&] { return status(name) == wanted; });
    }
    // The placeholder icon is the text of the object named after the thumbnail plus "-icon".
    QString icon(const char* name) { return view.text(QString::fromLatin1(name) + QStringLiteral("-icon")); }

    FakeServer server;
    SignedInSession signedIn;
    ViewHarness view;
    QObject* root = nullptr;
};

}  // namespace

// Two thumbnails ask for the same small asset: one GET must serve both, carrying the thumbnail
// flag and the session's bearer token.
TEST(CustomerPhotoTest, AThumbnailIsFetchedOnceWithTheTokenAndShared) {
    PhotoFixture f;
    // Routes are registered without the "/api" prefix, while recorded requests are queried with
    // it.
    f.server.on("GET", "customer-files/f-1/assets/a-1",
                FakeResponse::text(pngBytes(400, 300), 200, "image/png"));
    ASSERT_NE(f.load(), nullptr);
    ASSERT_TRUE(f.waitStatus("first", CustomerPhotoLoader::Status::Ready));
    ASSERT_TRUE(f.waitStatus("second", CustomerPhotoLoader::Status::Ready));
    const auto requests = f.server.requestsTo("GET", "/api/customer-files/f-1/assets/a-1");
    // Exactly one request although both thumbnails reached Ready, so the second one was served
    // from the shared result.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].param("thumbnail"), "true");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer token-1");
    QQuickItem* image = f.view.item(QStringLiteral("first-image"));
    // Wait until the QML Image has decoded. The source is 400×300, so a 200-pixel width keeps the
    // aspect at 300 × 200 / 400 = 150 high.
    ASSERT_TRUE(f.view.waitFor([&] { return image->property("status").toInt() == 1; }));  // Image.Ready
    // Decoded 200 pixels wide, the aspect kept.
    EXPECT_EQ(image->property("sourceSize").toSize(), QSize(200, 150));
    // The store holds two entries even though the server was asked only once.
    EXPECT_EQ(ImageStore::of(f.root)->count(), 2);
    f.view.screenshot(QStringLiteral("customer-photo-thumbnails"));

    // The same inputs load nothing again; a new asset does, and the old image is let go.
    f.root->setProperty("firstAsset", QStringLiteral("a-1"));
    // The a-2 route is registered before the switch so the new request has an answer. The
    // unchanged "a-1" set on the line above must not trigger a second a-1 request, which the count
    // below confirms.
    f.server.on("GET", "customer-files/f-1/assets/a-2",
                FakeResponse::text(pngBytes(10, 10), 200, "image/png"));
    // Only the first thumbnail moves to a-2; the second stays on a-1.
    f.root->setProperty("firstAsset", QStringLiteral("a-2"));
    ASSERT_TRUE(
        f.view.waitFor([&] { return f.server.count("GET", "/api/customer-files/f-1/assets/a-2") == 1; }));
    ASSERT_TRUE(f.waitStatus("first", CustomerPhotoLoader::Status::Ready));
    // a-1 is still fetched once: neither re-setting the same value nor the other thumbnail's
    // switch loaded it again.
    EXPECT_EQ(f.server.count("GET", "/api/customer-files/f-1/assets/a-1"), 1U);
    // The store still holds two, so the a-2 image took the place of the first thumbnail's old
    // entry instead of adding a third.
    EXPECT_EQ(ImageStore::of(f.root)->count(), 2);
}

// Full images are not shared: each thumbnail that switches to full makes its own request.
TEST(CustomerPhotoTest, FullImagesAreFetchedEachTime) {
    PhotoFixture f;
    f.server.on("GET", "customer-files/f-1/assets/a-1",
                FakeResponse::text(pngBytes(2000, 1000), 200, "image/png"));
    // The thumbnails start their small loads at once, which accounts for the first of the three
    // requests counted below.
    f.load();
    f.root->setProperty("full", true);
    ASSERT_TRUE(f.waitStatus("first", CustomerPhotoLoader::Status::Ready));
    ASSERT_TRUE(f.waitStatus("second", CustomerPhotoLoader::Status::Ready));
    const auto requests = f.server.requestsTo("GET", "/api/customer-files/f-1/assets/a-1");
    ASSERT_EQ(requests.size(), 3U);  // the two small ones shared, then each full one
    // The third request is a full one, sent with thumbnail=false.
    EXPECT_EQ(requests[2].param("thumbnail"), "false");
    QQuickItem* image = f.view.item(QStringLiteral("first-image"));
    ASSERT_TRUE(f.view.waitFor([&] { return image->property("status").toInt() == 1; }));
    // The 2000×1000 source decodes at 1600 wide here, and keeping the aspect gives 1000 × 1600 /
    // 2000 = 800.
    EXPECT_EQ(image->property("sourceSize").toSize(), QSize(1600, 800));
}

// Three placeholders: an empty asset id, a server error, and a 200 answer whose bytes do not
// decode.
TEST(CustomerPhotoTest, PlaceholdersForNoAssetAFailureAndBytesThatAreNoImage) {
    PhotoFixture f;
    // Every a-1 request answers 500 with a JSON body, which only the second thumbnail will send.
    f.server.on("GET", "customer-files/f-1/assets/a-1", FakeResponse::text("{}", 500, "application/json"));
    f.load();
    // Clearing the first asset id puts it in NoAsset, and it requests nothing.
    f.root->setProperty("firstAsset", QString());
    ASSERT_TRUE(f.waitStatus("second", CustomerPhotoLoader::Status::Failed));
    EXPECT_EQ(f.status("first"), CustomerPhotoLoader::Status::NoAsset);
    EXPECT_EQ(f.icon("first"), QStringLiteral("directions_car"));
    EXPECT_EQ(f.icon("second"), QStringLiteral("refresh"));
    // One request in all: only the second thumbnail asked, and the empty id sent nothing.
    EXPECT_EQ(f.server.count("GET", "/api/customer-files/f-1/assets/a-1"), 1U);

    // A tap on the failed one loads again; these bytes are no image.
    f.server.on("GET", "customer-files/f-1/assets/a-1",
                FakeResponse::text("not a picture", 200, "image/jpeg"));
    // A click on the failed thumbnail retries with the route that now serves text labelled
    // image/jpeg.
    f.view.click(QStringLiteral("second"));
    // Bytes that arrive but fail to decode end in Undecodable, which is distinct from Failed, and
    // get their own icon.
    ASSERT_TRUE(f.waitStatus("second", CustomerPhotoLoader::Status::Undecodable));
    EXPECT_EQ(f.icon("second"), QStringLiteral("broken_image"));
    // The retry is the second a-1 request, so a click reloads even for the same inputs.
    EXPECT_EQ(f.server.count("GET", "/api/customer-files/f-1/assets/a-1"), 2U);
}
