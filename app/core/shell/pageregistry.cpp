/*
 * Keeps three process-wide tables of pages, menu sections and dialogs keyed by string. Inserting
 * an existing key replaces the earlier entry. Nothing locks them, so registration belongs on one
 * thread.
 */
#include "core/shell/pageregistry.h"

#include <QHash>
#include <algorithm>

namespace pelvoran {
namespace {
// Function-local statics are built on first use, so a registration that runs during static
// initialisation still finds its table.
QHash<QString, PageEntry>& pages() {
    static QHash<QString, PageEntry> map;
    return map;
}
QHash<QString, MenuEntry>& sections() {
    static QHash<QString, MenuEntry> map;
    return map;
}
QHash<QString, QUrl>& dialogs() {
    static QHash<QString, QUrl> map;
    return map;
}
}  // namespace

QVariantMap MenuEntry::toVariant() const {
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("shortLabel"), shortLabel.isEmpty() ? label : shortLabel},
            {QStringLiteral("onMobileBar"), onMobileBar}};
}

void registerSection(MenuEntry section, PageEntry page) {
    // The key is copied first because section is moved into the table on the next line.
    const QString key = section.key;
    sections().insert(key, std::move(section));
    registerPage(key, std::move(page));
}

std::vector<MenuEntry> registeredSections() {
    std::vector<MenuEntry> out(sections().cbegin(), sections().cend());
    // QHash iterates in no fixed order, so the key breaks ties and two sections with the same
    // order keep a stable place.
    std::sort(out.begin(), out.end(), [](const MenuEntry& a, const MenuEntry& b) {
        return a.order != b.order ? a.order < b.order : a.key < b.key;
    });
    return out;
}

void registerPage(const QString& key, PageEntry entry) {
    pages().insert(key, std::move(entry));
}

// Returns a copy, so later registrations do not change what the caller holds.
std::optional<PageEntry> registeredPage(const QString& key) {
    auto it = pages().constFind(key);
    return it == pages().constEnd() ? std::nullopt : std::optional<PageEntry>(*it);
}

void registerDialog(const QString& key, QUrl url) {
    dialogs().insert(key, std::move(url));
}

std::optional<QUrl> registeredDialog(const QString& key) {
    auto it = dialogs().constFind(key);
    return it == dialogs().constEnd() ? std::nullopt : std::optional<QUrl>(*it);
}

}  // namespace pelvoran
