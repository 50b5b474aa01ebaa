#include "core/shell/pageregistry.h"

#include <QHash>

namespace pelvoran {
namespace {
QHash<QString, PageEntry>& pages() {
    static QHash<QString, PageEntry> map;
    return map;
}
QHash<QString, SectionEntry>& sections() {
    static QHash<QString, SectionEntry> map;
    return map;
}
QHash<QString, QUrl>& dialogs() {
    static QHash<QString, QUrl> map;
    return map;
}
}  // namespace

void registerSection(SectionEntry section, PageEntry page) {
    const QString key = section.key;
    sections().insert(key, std::move(section));
    registerPage(key, std::move(page));
}

std::optional<SectionEntry> registeredSection(const QString& key) {
    auto it = sections().constFind(key);
    return it == sections().constEnd() ? std::nullopt : std::optional<SectionEntry>(*it);
}

void registerPage(const QString& key, PageEntry entry) {
    pages().insert(key, std::move(entry));
}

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
