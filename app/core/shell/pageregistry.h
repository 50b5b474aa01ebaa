#pragma once
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace pelvoran {

// Which view a section key shows. The inventory and sales areas register theirs at start, so the
// workspace shell can build their pages without knowing them.
struct PageEntry {
    QUrl url;                // a QML component taking "session" and "messages"
    QVariantMap properties;  // further initial properties (e.g. a catalogue mode)
};

void registerPage(const QString& key, PageEntry entry);
[[nodiscard]] std::optional<PageEntry> registeredPage(const QString& key);

// A named cross-area opener (e.g. "sale-dialog"), registered by the area that owns it: a QML
// component URL the caller instantiates.
void registerDialog(const QString& key, QUrl url);
[[nodiscard]] std::optional<QUrl> registeredDialog(const QString& key);

}  // namespace pelvoran
