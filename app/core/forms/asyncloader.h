#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

#include <QCoro/QCoroTask>

#include "core/net/json.h"

namespace pelvoran {

// The state behind an AsyncSection: one load at the first start, another for each new reload token or
// retry. What was last shown (a value or an error) stays until a newer load answers; answers of loads
// that were superseded are dropped.
class AsyncLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int reloadToken READ reloadToken WRITE setReloadToken NOTIFY reloadTokenChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY outcomeChanged)
    Q_PROPERTY(QString error READ error NOTIFY outcomeChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY outcomeChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY outcomeChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY outcomeChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(int loadCount READ loadCount NOTIFY pendingChanged)
public:
    using Loader = std::function<QCoro::Task<QVariant>()>;
    using JsonLoader = std::function<QCoro::Task<Json>()>;

    explicit AsyncLoader(QObject* parent = nullptr) : QObject(parent) {}

    // Replacing the loader starts nothing; the next reload or retry uses it.
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    // A loader of server JSON; a JSON null counts as no value.
    void setJsonLoader(JsonLoader loader);

    [[nodiscard]] int reloadToken() const { return m_reloadToken; }
    // Once started, a different token loads again; the same token never does.
    void setReloadToken(int token);

    [[nodiscard]] QVariant value() const { return m_value; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool hasValue() const { return m_value.isValid() && !m_value.isNull() && !m_hasError; }
    [[nodiscard]] bool hasError() const { return m_hasError; }
    [[nodiscard]] bool showsProgress() const { return !hasValue() && !hasError(); }
    [[nodiscard]] bool pending() const { return m_pending; }
    [[nodiscard]] int loadCount() const { return m_loadCount; }
    [[nodiscard]] bool started() const { return m_started; }

    // The first load; later calls do nothing.
    Q_INVOKABLE void start();
    // Loads again now, keeping what is shown until the answer comes.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void reloadTokenChanged();
    void outcomeChanged();
    void pendingChanged();

private:
    void load();
    QCoro::Task<void> run(Loader loader, quint64 generation);

    Loader m_loader;
    int m_reloadToken = 0;
    bool m_started = false;
    bool m_pending = false;
    int m_loadCount = 0;
    quint64 m_generation = 0;
    QVariant m_value;
    QString m_error;
    bool m_hasError = false;
};

}  // namespace pelvoran
