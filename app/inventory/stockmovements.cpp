#include "inventory/stockmovements.h"

#include <QDateTime>
#include <QTimeZone>

#include "core/errors.h"
#include "inventory/records.h"

namespace pelvoran::inventory {
namespace {

// Stand-ins until the shared formatters exist.
qint64 intOrZero(const Json& value) {
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        return 0;
    }
    bool ok = false;
    const qint64 n = jsonText(value).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString dateTimeText(const Json& value) {
    if (!value.is_string()) {
        return QStringLiteral("—");
    }
    QDateTime at = QDateTime::fromString(fromStd(value.get<std::string>()), Qt::ISODateWithMs);
    if (!at.isValid()) {
        return QStringLiteral("—");
    }
    return at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

const Json& member(const Json& object, const char* key) {
    static const Json kNull;
    if (!object.is_object()) {
        return kNull;
    }
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

}  // namespace

StockMovementLine stockMovementLine(const Json& movement) {
    const Json& variant = member(movement, "productVariant");
    const Json& delta = member(movement, "quantityDelta");
    const Json& rack = member(movement, "rack");
    const QString sign = intOrZero(delta) > 0 ? QStringLiteral("+") : QString();
    StockMovementLine line;
    line.title = jsonText(member(variant, "olimpiaCode")) + QStringLiteral(" · ") +
                 jsonText(member(movement, "type")) + QStringLiteral(" · ") + sign + jsonText(delta) +
                 QStringLiteral(" adet");
    line.description = jsonText(member(variant, "description"));
    const QString rackText = rack.is_object() ? rackLabel(rack) : QStringLiteral("Raf —");
    line.detail = rackText + QStringLiteral(" · ") + dateTimeText(member(movement, "createdAt"));
    return line;
}

void StockMovementsModel::setSession(SessionController* session) {
    if (m_session == session) {
        return;
    }
    m_session = session;
    Q_EMIT sessionChanged();
}

void StockMovementsModel::load() {
    if (!m_session) {
        return;
    }
    m_loading = true;
    Q_EMIT changed();
    run(++m_generation);
}

QCoro::Task<> StockMovementsModel::run(int generation) {
    QPointer<StockMovementsModel> self(this);
    QVariantList lines;
    QString failure;
    try {
        const QString path = QStringLiteral("stock/movements");
        const Json list = co_await m_session->apiClient().getList(path);
        if (!self) {
            co_return;
        }
        for (const Json& movement : list) {
            const StockMovementLine line = stockMovementLine(movement);
            lines.append(QVariantMap{{QStringLiteral("title"), line.title},
                                     {QStringLiteral("description"), line.description},
                                     {QStringLiteral("detail"), line.detail}});
        }
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self || generation != m_generation) {
        co_return;
    }
    m_loading = false;
    if (failure.isEmpty()) {
        m_lines = lines;
        m_hasValue = true;
        m_error.clear();
    } else {
        m_error = failure;
        m_hasValue = false;
        m_lines.clear();
    }
    Q_EMIT changed();
}

}  // namespace pelvoran::inventory
