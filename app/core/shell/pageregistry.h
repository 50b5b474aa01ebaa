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

// A section of the workspace menu an area offers: the core places it in its order and gates it by
// the permission (empty: always shown).
struct SectionEntry {
    QString icon;  // Material icon ligature
    QString key;
    QString label;
    QString shortLabel;  // the mobile bar's; empty: the label
    QString permission;
};

// A section with its page; the page alone can be replaced later with registerPage.
void registerSection(SectionEntry section, PageEntry page);
[[nodiscard]] std::optional<SectionEntry> registeredSection(const QString& key);

void registerPage(const QString& key, PageEntry entry);
[[nodiscard]] std::optional<PageEntry> registeredPage(const QString& key);

// A named cross-area opener (e.g. "sale-dialog"), registered by the area that owns it: a QML
// component URL the caller instantiates.
void registerDialog(const QString& key, QUrl url);
[[nodiscard]] std::optional<QUrl> registeredDialog(const QString& key);

}  // namespace pelvoran
