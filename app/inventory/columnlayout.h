#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelvoran::inventory {

// One of the catalogue sheet's fixed columns; the keys are also the catalogue's sort keys.
struct CatalogColumn {
    QString key;
    QString label;
    double defaultWidth;
    bool alwaysVisible;
    bool price;
};

[[nodiscard]] const std::vector<CatalogColumn>& catalogColumns();
[[nodiscard]] const CatalogColumn* catalogColumn(const QString& key);

inline constexpr double kMaxColumnWidth = 2000;
[[nodiscard]] double clampColumnWidth(double width);

// Which columns show, in which order, how wide. order always holds the 14 keys once, widths all 14.
struct ColumnLayout {
    QStringList visible;  // a set; its order carries no meaning
    QStringList order;
    QHash<QString, double> widths;

    [[nodiscard]] static ColumnLayout defaults();
    // The stored form: {"visible": [...], "order": [...], "widths": {...}} as compact JSON.
    [[nodiscard]] QString storedText() const;
    // A stored text read tolerantly; nothing when it must be ignored as a whole.
    [[nodiscard]] static std::optional<ColumnLayout> fromStoredText(const QString& text);
    [[nodiscard]] QStringList visibleKeys() const;
    bool operator==(const ColumnLayout&) const = default;
};

}  // namespace pelvoran::inventory
