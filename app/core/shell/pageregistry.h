#pragma once
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace pelvoran {

// Which view a section key shows. The inventory and sales areas register theirs at start, so the
// workspace shell can build their pages without knowing them.
struct PageEntry {
    QUrl url;                // a QML component taking "session" and "messages"
    QVariantMap properties;  // further initial properties (e.g. a catalogue mode)
};

// A section of the workspace menu: the core's own (home first, the profile last) and those the areas
// register, filled by field name. The menu gates it by the permission.
struct MenuEntry {
    // Each field has its default, so a registration names only the fields it sets.
    QString icon{};  // Material icon ligature
    QString key{};
    QString label{};
    QString shortLabel{};      // the mobile bar's; empty: the label
    QString permission{};      // empty: always shown
    int order = 0;             // its place between home and the profile: lower first
    bool onMobileBar = false;  // one of the compact layout's bar items; the others are in its menu sheet

    [[nodiscard]] QVariantMap toVariant() const;
};

// A section with its page; the page alone can be replaced later with registerPage.
void registerSection(MenuEntry section, PageEntry page);
// Every registered section, in menu order.
[[nodiscard]] std::vector<MenuEntry> registeredSections();

void registerPage(const QString& key, PageEntry entry);
[[nodiscard]] std::optional<PageEntry> registeredPage(const QString& key);

// A named cross-area opener (e.g. "sale-dialog"), registered by the area that owns it: a QML
// component URL the caller instantiates.
void registerDialog(const QString& key, QUrl url);
[[nodiscard]] std::optional<QUrl> registeredDialog(const QString& key);

}  // namespace pelvoran
