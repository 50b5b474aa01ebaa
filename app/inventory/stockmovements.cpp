#include "inventory/stockmovements.h"

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "inventory/records.h"

namespace pelvoran::inventory {
StockMovementLine stockMovementLine(const Json& movement) {
    const Json& variant = memberOf(movement, "productVariant");
    const Json& delta = memberOf(movement, "quantityDelta");
    const Json& rack = memberOf(movement, "rack");
    const QString sign = parseIntOrZero(delta) > 0 ? QStringLiteral("+") : QString();
    StockMovementLine line;
    line.title = jsonText(memberOf(variant, "olimpiaCode")) + QStringLiteral(" · ") +
                 jsonText(memberOf(movement, "type")) + QStringLiteral(" · ") + sign + jsonText(delta) +
                 QStringLiteral(" adet");
    line.description = jsonText(memberOf(variant, "description"));
    const QString rackText = rack.is_object() ? rackLabel(rack) : QStringLiteral("Raf —");
    line.detail = rackText + QStringLiteral(" · ") + formatDateTime(memberOf(movement, "createdAt"));
    return line;
}

QVariantList stockMovementLines(const Json& movements) {
    QVariantList lines;
    for (const Json& movement : movements) {
        const StockMovementLine line = stockMovementLine(movement);
        lines.append(QVariantMap{{QStringLiteral("title"), line.title},
                                 {QStringLiteral("description"), line.description},
                                 {QStringLiteral("detail"), line.detail}});
    }
    return lines;
}

namespace {

QCoro::Task<QVariant> loadLines(QPointer<SessionController> session) {
    if (!session) {
        throw StateError(QStringLiteral("Oturum bulunamadı."));
    }
    const ApiPath path{"stock/movements"};
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    co_return QVariant(stockMovementLines(list));
}

}  // namespace

StockMovementsModel::StockMovementsModel(QObject* parent) : QObject(parent), m_loader(new AsyncLoader(this)) {
    m_loader->setLoader([this] { return loadLines(m_session); });
}

void StockMovementsModel::setSession(SessionController* session) {
    if (m_session == session) {
        return;
    }
    m_session = session;
    Q_EMIT sessionChanged();
}

}  // namespace pelvoran::inventory
