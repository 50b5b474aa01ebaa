#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "core/forms/asyncloader.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"

namespace pelvoran {

// The home page: the day's figures of this location from GET "dashboard", as stat cards.
class DashboardModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
    Q_PROPERTY(QString greeting READ greeting NOTIFY sessionStateChanged)
    // {label, value, icon} per card, in order, for the figures last loaded.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
public:
    explicit DashboardModel(QObject* parent = nullptr);

    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }
    [[nodiscard]] QString greeting() const;
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] static QVariantList cardsFor(const Json& figures, bool showRevenue);

    // A card is 200 wide; on screens narrower than 600, two share a row.
    Q_INVOKABLE [[nodiscard]] static qreal cardWidth(qreal screenWidth);

Q_SIGNALS:
    void cardsChanged();

private:
    AsyncLoader* m_loader;
};

}  // namespace pelvoran
