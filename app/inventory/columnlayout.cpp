/*
 * Holds the catalogue's fixed 14-column table and the persisted column layout: which keys show,
 * their order and their widths. defaults() shows every column at its default width. storedText
 * writes the layout as JSON, and fromStoredText reads it back leniently, repairing it so order
 * holds each catalogue key once and widths holds all of them. visibleKeys then walks that order to
 * give the shown keys in display order. Widths read from storage are clamped to
 * 0..kMaxColumnWidth.
 */
#include "inventory/columnlayout.h"

#include <algorithm>
#include <cmath>

#include "core/net/json.h"

namespace pelvoran::inventory {

const std::vector<CatalogColumn>& catalogColumns() {
    // This is a function-local static, so the pointers returned by catalogColumn stay valid for
    // the life of the program. The fourth field marks columns that cannot be hidden (olimpiaCode,
    // description), and the fifth marks price columns.
    static const std::vector<CatalogColumn> kColumns = {
        {QStringLiteral("olimpiaCode"), QStringLiteral("Olimpia kod"), 112, true, false},
        {QStringLiteral("euroCode"), QStringLiteral("Euro kod"), 110, false, false},
        {QStringLiteral("description"), QStringLiteral("Stok adı"), 300, true, false},
        {QStringLiteral("uy"), QStringLiteral("ÜY"), 46, false, false},
        {QStringLiteral("position"), QStringLiteral("Konum"), 160, false, false},
        {QStringLiteral("model"), QStringLiteral("Model"), 100, false, false},
        {QStringLiteral("features"), QStringLiteral("Özellik"), 130, false, false},
        {QStringLiteral("hole"), QStringLiteral("Delik"), 62, false, false},
        {QStringLiteral("thickness"), QStringLiteral("MM"), 60, false, false},
        {QStringLiteral("size"), QStringLiteral("Ebat"), 118, false, false},
        {QStringLiteral("white"), QStringLiteral("Beyaz"), 126, false, true},
        {QStringLiteral("tinted"), QStringLiteral("Renkli"), 126, false, true},
        {QStringLiteral("twoTone"), QStringLiteral("Çift renk"), 126, false, true},
        {QStringLiteral("dark"), QStringLiteral("K.Yeşil K.Gri"), 140, false, true},
    };
    return kColumns;
}

// A linear search over the table. It returns nullptr for an unknown key, which knownKeys uses to
// drop foreign keys and the editor uses to tolerate them.
const CatalogColumn* catalogColumn(const QString& key) {
    for (const auto& c : catalogColumns()) {
        if (c.key == key) {
            return &c;
        }
    }
    return nullptr;
}

double clampColumnWidth(double width) {
    // Callers check std::isfinite before calling, since this only bounds the range, e.g. 5000
    // becomes 2000 and -10 becomes 0.
    return std::clamp(width, 0.0, kMaxColumnWidth);
}

ColumnLayout ColumnLayout::defaults() {
    ColumnLayout layout;
    for (const auto& c : catalogColumns()) {
        layout.visible.append(c.key);
        layout.order.append(c.key);
        layout.widths.insert(c.key, c.defaultWidth);
    }
    return layout;
}

QString ColumnLayout::storedText() const {
    Json stored = Json::object();
    stored["visible"] = Json::array();
    for (const auto& key : visible) {
        stored["visible"].push_back(toStd(key));
    }
    stored["order"] = Json::array();
    for (const auto& key : order) {
        stored["order"].push_back(toStd(key));
    }
    stored["widths"] = Json::object();
    // Widths are written in the sequence of order. A whole number is stored as an integer, so
    // 112.0 is written as 112. The 1e15 bound keeps the qint64 cast in range, and larger or
    // fractional values stay doubles.
    for (const auto& key : order) {
        const double w = widths.value(key);
        if (w == std::floor(w) && std::abs(w) < 1e15) {
            stored["widths"][toStd(key)] = static_cast<qint64>(w);
        } else {
            stored["widths"][toStd(key)] = w;
        }
    }
    return compactJson(stored);
}

namespace {

// Known keys of a stored list, without repeats; nothing when the list is not all texts.
std::optional<QStringList> knownKeys(const Json& list) {
    if (!list.is_array()) {
        return std::nullopt;
    }
    QStringList keys;
    for (const auto& entry : list) {
        if (!entry.is_string()) {
            return std::nullopt;
        }
        const QString key = fromStd(entry.get<std::string>());
        if (catalogColumn(key) && !keys.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

}  // namespace

// The whole text is rejected when it is not a JSON object, when "order" or "visible" is not an
// all-string array, or when "widths" is not an object. A missing member falls back to its default,
// and unknown or repeated keys are dropped.
std::optional<ColumnLayout> ColumnLayout::fromStoredText(const QString& text) {
    auto parsed = parseJson(text.toUtf8());
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const Json& stored = *parsed;
    QStringList storedOrder;
    if (stored.contains("order")) {
        auto keys = knownKeys(stored["order"]);
        if (!keys) {
            return std::nullopt;
        }
        storedOrder = *keys;
    }
    std::optional<QStringList> storedVisible;
    if (stored.contains("visible")) {
        storedVisible = knownKeys(stored["visible"]);
        if (!storedVisible) {
            return std::nullopt;
        }
    }
    const Json* storedWidths = nullptr;
    if (stored.contains("widths")) {
        if (!stored["widths"].is_object()) {
            return std::nullopt;
        }
        storedWidths = &stored["widths"];
    }

    ColumnLayout layout;
    // The stored order comes first, then each catalogue column it lacked in table order. For
    // example, stored ["model","hole"] gives model, hole, olimpiaCode, euroCode, and so on.
    layout.order = storedOrder;
    for (const auto& c : catalogColumns()) {
        if (!storedOrder.contains(c.key)) {
            layout.order.append(c.key);
        }
    }
    // An absent "visible" member means every column shows.
    if (storedVisible) {
        layout.visible = *storedVisible;
    } else {
        for (const auto& c : catalogColumns()) {
            layout.visible.append(c.key);
        }
    }
    // Always-visible columns are forced back in even when the stored "visible" list left them out.
    for (const auto& c : catalogColumns()) {
        // A column the stored layout does not know is shown, at the end of the order.
        if ((c.alwaysVisible || !storedOrder.contains(c.key)) && !layout.visible.contains(c.key)) {
            layout.visible.append(c.key);
        }
    }
    for (const auto& c : catalogColumns()) {
        double width = c.defaultWidth;
        if (storedWidths) {
            auto it = storedWidths->find(toStd(c.key));
            // A width counts only if it is a finite JSON number. Strings, other types and missing
            // entries keep the default width.
            if (it != storedWidths->end() && it->is_number() && std::isfinite(it->get<double>())) {
                width = clampColumnWidth(it->get<double>());
            }
        }
        layout.widths.insert(c.key, width);
    }
    return layout;
}

// The loop walks order rather than visible, so the order inside visible never affects the result.
QStringList ColumnLayout::visibleKeys() const {
    QStringList keys;
    for (const auto& key : order) {
        if (visible.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

}  // namespace pelvoran::inventory
