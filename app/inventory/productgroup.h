#pragma once
#include <QString>
#include <QStringList>

#include "core/net/json.h"

namespace pelvoran::inventory {

// One row of the catalogue's sheet view: the colour variants of one catalogue entry. Everything is
// derived when the row is drawn and never stored.
class ProductGroup {
public:
    explicit ProductGroup(const Json& row);

    [[nodiscard]] const Json& variants() const { return *m_variants; }
    [[nodiscard]] bool isEmpty() const { return m_variants->empty(); }
    // The first "RENKLİ" variant, else the first; nullptr when there are none.
    [[nodiscard]] const Json* primary() const { return m_primary; }
    // The primary variant's attributes, or an empty object.
    [[nodiscard]] const Json& attributes() const;
    // Every variant's "vehicleNames" (or its "description" when it has none), distinct, in order.
    [[nodiscard]] QStringList vehicles() const;
    // Every variant's Euro codes split at " / ", distinct, in order.
    [[nodiscard]] QStringList euroCodes() const;
    // The first variant of the colour; nullptr when there is none.
    [[nodiscard]] const Json* variantOfColor(const QString& colorKey) const;

    // The text of a cell of the sheet, "—" when empty.
    [[nodiscard]] QString cellText(const QString& columnKey) const;
    // The variant a cell opens on its own: the colour's variant of a price column, else nullptr.
    [[nodiscard]] const Json* cellVariant(const QString& columnKey) const;

    // The mobile card's lines.
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] QString detailLine() const;
    [[nodiscard]] static QString priceButtonText(const Json& variant);

private:
    const Json* m_variants;
    const Json* m_primary = nullptr;
};

// The colour of a price column ("white" → "BEYAZ"), or "" for other columns.
[[nodiscard]] QString priceColumnColor(const QString& columnKey);

}  // namespace pelvoran::inventory
