#pragma once
#include <gtest/gtest.h>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "sessionfixture.h"
#include "viewharness.h"

namespace pelvoran::test {

// A signed-in user (role OWNER) in front of a real view: a page, or a bare page stand-in from which
// dialogs are opened by their registry key the way pages open them.
struct SignedInView {
    explicit SignedInView(const std::vector<std::string>& permissions)
        : signedIn(server, "OWNER", permissions) {}

    // A page of url with "session" and "messages".
    QObject* loadPage(const QUrl& url) {
        root = view.load(url, {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                               {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        return root;
    }

    // An item with "messages" and nothing else.
    QObject* loadHost() {
        root = view.loadInline(R"(
import QtQuick
import Pelvoran.Core
Item {
    property MessageHost messages
})",
                               {{QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        return root;
    }

    // The registered dialog of key with "session" and properties, over the loaded root.
    QCoro::Task<QVariantMap> openRegistered(const QString& key, QVariantMap properties, QStringList results) {
        const std::optional<QUrl> url = registeredDialog(key);
        EXPECT_TRUE(url.has_value()) << key.toStdString();
        properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject*>(signedIn.session.get()));
        return runDialog(root, url.value_or(QUrl()), std::move(properties), std::move(results));
    }

    // Opens the drop-down field and picks item.
    void choose(const QString& field, const QString& item) {
        view.click(field);
        ASSERT_TRUE(view.waitForItem(item)) << item.toStdString();
        view.click(item);
        ASSERT_TRUE(view.waitForGone(item)) << item.toStdString();
    }

    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view{{1280, 800}};
    QObject* root = nullptr;
};

}  // namespace pelvoran::test
