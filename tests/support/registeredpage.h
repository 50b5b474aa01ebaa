#pragma once

#include <QVariantMap>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "support/viewharness.h"

namespace pelvoran::test {

// A registered page loaded as the workspace loads it: its own properties, then the session and the
// message host. Null when the key is not registered or the page does not load.
template <class Session>
QObject* loadRegisteredPage(ViewHarness& view, const QString& key, Session* session, MessageHost* messages) {
    const auto entry = registeredPage(key);
    if (!entry) {
        return nullptr;
    }
    QVariantMap properties = entry->properties;
    properties.insert(QStringLiteral("session"), QVariant::fromValue(session));
    properties.insert(QStringLiteral("messages"), QVariant::fromValue(messages));
    return view.load(entry->url, properties);
}

}  // namespace pelvoran::test
