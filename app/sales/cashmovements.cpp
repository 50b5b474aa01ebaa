#include "sales/cashmovements.h"

#include "core/forms/formatters.h"
#include "core/net/errors.h"

namespace pelvoran::sales {

CashMovementLine cashMovementLine(const Json& movement) {
    CashMovementLine line;
    line.title = jsonText(memberOf(movement, "kind")) + QStringLiteral(" · ") +
                 formatMoney(memberOf(movement, "amountDelta"));
    line.subtitle = jsonText(memberOf(movement, "method")) + QStringLiteral(" · ") +
                    jsonText(memberOf(movement, "note")) + u'\n' +
                    formatDateTime(memberOf(movement, "createdAt"));
    return line;
}

QVariantList cashMovementLines(const Json& movements) {
    QVariantList lines;
    if (!movements.is_array()) {
        return lines;
    }
    for (const Json& movement : movements) {
        const CashMovementLine line = cashMovementLine(movement);
        lines.append(
            QVariantMap{{QStringLiteral("title"), line.title}, {QStringLiteral("subtitle"), line.subtitle}});
    }
    return lines;
}

namespace {

QCoro::Task<QVariant> loadLines(QPointer<SessionController> session) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"cash"};
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    co_return QVariant(cashMovementLines(list));
}

}  // namespace

CashMovementsModel::CashMovementsModel(QObject* parent) : QObject(parent), m_loader(new AsyncLoader(this)) {
    m_loader->setLoader([this] { return loadLines(m_session); });
}

void CashMovementsModel::setSession(SessionController* session) {
    if (m_session != session) {
        m_session = session;
        Q_EMIT sessionChanged();
    }
}

}  // namespace pelvoran::sales
