/*
 * Signs an owner in against the fake server, then loads the catalogue page offscreen with that
 * session, a message host and a mode, and keeps the page's model. The members are built in
 * declaration order, so signedIn and messages exist before the constructor body hands them to the
 * view.
 */
#pragma once
#include <QSize>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

#include "core/forms/messagehost.h"
#include "inventory/catalogpagemodel.h"
#include "sessionfixture.h"
#include "viewharness.h"

namespace pelvoran::test {

// A catalogue page of one mode loaded offscreen for a signed-in owner with the given grants.
struct CatalogView {
    CatalogView(FakeServer& server, QSize size, const QString& mode = QStringLiteral("catalog"),
                const std::vector<std::string>& grants = {"catalog.read", "stock.read"})
        : signedIn(server, "OWNER", grants), view(size) {
        server.expectUnknown(true);  // the product detail may load what it opens
        messages.setClock(&signedIn.services.clock);
        root = view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/CatalogPage.qml")),
                         {{"session", QVariant::fromValue(signedIn.session.get())},
                          {"messages", QVariant::fromValue(&messages)},
                          {"mode", mode}});
        // When loading fails, root stays null and page stays null too, so tests should check root
        // first.
        if (root) {
            page = qvariant_cast<inventory::CatalogPageModel*>(root->property("pageModel"));
        }
    }
    QString layoutKey(FakeServer& server) const {
        // Built from the server's origin, so each fake server port gets its own key.
        return QStringLiteral("norvik.ui.") + server.origin() + QStringLiteral(".u-1.catalog.columns");
    }
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view;
    QObject* root = nullptr;
    inventory::CatalogPageModel* page = nullptr;
};

}  // namespace pelvoran::test
