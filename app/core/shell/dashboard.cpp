/*
 * DashboardModel loads the dashboard JSON through its AsyncLoader with the session's API client
 * and turns the loaded figures into an ordered list of stat cards. cards rebuilds the list on
 * every read from the loader's last value and the session's report.read permission. cardsChanged
 * follows both the loader's outcome and session state changes, so either one refreshes the view.
 */
#include "core/shell/dashboard.h"

#include "core/forms/formatters.h"
#include "core/net/errors.h"

namespace pelvoran {
namespace {

// A count as the server sent it ("12", 12.5, "yok"), without reading it as a number; "—" when absent.
QString countText(const Json& figures, const char* key) {
    const Json& value = memberOf(figures, key);
    return value.is_null() ? QStringLiteral("—") : jsonText(value);
}

QVariantMap card(const QString& label, const QString& value, const QString& icon) {
    return {
        {QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("icon"), icon}};
}

}  // namespace

DashboardModel::DashboardModel(QObject* parent) : PageModel(parent), m_loader(new AsyncLoader(this)) {
    m_loader->setJsonLoader([this]() -> QCoro::Task<Json> {
        // Copied before suspending; with no session the throw reaches the loader as a failed load.
        QPointer<SessionController> session = m_session;
        if (!session) {
            throw StateError(QStringLiteral("Oturum bulunamadı."));
        }
        auto loading = session->apiClient().getJson("dashboard");
        co_return co_await std::move(loading);
    });
    connect(m_loader, &AsyncLoader::outcomeChanged, this, &DashboardModel::cardsChanged);
    connect(this, &PageModel::sessionStateChanged, this, &DashboardModel::cardsChanged);
}

QString DashboardModel::greeting() const {
    const QString name = m_session ? m_session->username() : QString();
    return QStringLiteral("Merhaba ") + name + QStringLiteral(". Bu konumun güncel kayıtları.");
}

QVariantList DashboardModel::cardsFor(const Json& figures, bool showRevenue) {
    // Figures that are not an object count as empty, so every count card shows "—".
    const Json& f = figures.is_object() ? figures : Json::object();
    QVariantList out;
    out.append(
        card(QStringLiteral("Katalog varyantı"), countText(f, "catalogCount"), QStringLiteral("car_repair")));
    out.append(card(QStringLiteral("Bu konumdaki cam"), countText(f, "stockQuantity"),
                    QStringLiteral("inventory_2")));
    out.append(card(QStringLiteral("Bugünkü satış"), countText(f, "todaySales"), QStringLiteral("receipt")));
    if (showRevenue) {
        // A missing revenue key is formatted as zero, not as "—".
        auto it = f.find("todayRevenueKurus");
        out.append(card(QStringLiteral("Bugünkü tutar"), formatMoney(it == f.end() ? Json(0) : *it),
                        QStringLiteral("payments")));
    }
    out.append(
        card(QStringLiteral("Eşitleme bekleyen"), countText(f, "pendingEvents"), QStringLiteral("sync")));
    return out;
}

QVariantList DashboardModel::cards() const {
    if (!m_loader->hasValue()) {
        return {};
    }
    // Without report.read there is no revenue card: four cards instead of five.
    const bool revenue = m_session && m_session->hasPermission(QStringLiteral("report.read"));
    return cardsFor(fromVariant(m_loader->value()), revenue);
}

qreal DashboardModel::cardWidth(qreal screenWidth) {
    // Example: 400 wide gives (400 − 32) / 2 = 184; at 600 or wider each card is 200.
    return screenWidth < 600 ? (screenWidth - 32) / 2 : 200;
}

}  // namespace pelvoran
