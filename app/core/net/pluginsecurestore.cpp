#include "core/net/pluginsecurestore.h"

#include "core/net/errors.h"

namespace pelvoran {
namespace {

const QString kReadFailed = QStringLiteral("Güvenli depo okunamadı.");
const QString kWriteFailed = QStringLiteral("Güvenli depoya yazılamadı.");

void check(int status, const QString& text) {
    if (status != 0) {
        throw StateError(text);
    }
}

}  // namespace

PluginSecureStore::~PluginSecureStore() {
    if (m_table.release) {
        m_table.release(m_table.context);
    }
}

std::optional<QString> PluginSecureStore::read(const QString& key) {
    const QByteArray name = key.toUtf8();
    std::optional<QString> value;
    const PelvoranTextSink found = [](void* user, const char* text, size_t length) {
        *static_cast<std::optional<QString>*>(user) = QString::fromUtf8(text, static_cast<qsizetype>(length));
    };
    check(m_table.read(m_table.context, name.constData(), found, &value), kReadFailed);
    return value;
}

void PluginSecureStore::write(const QString& key, const QString& value) {
    const QByteArray name = key.toUtf8();
    const QByteArray text = value.toUtf8();
    check(
        m_table.write(m_table.context, name.constData(), text.constData(), static_cast<size_t>(text.size())),
        kWriteFailed);
}

void PluginSecureStore::remove(const QString& key) {
    const QByteArray name = key.toUtf8();
    check(m_table.remove(m_table.context, name.constData()), kWriteFailed);
}

QMap<QString, QString> PluginSecureStore::readAll() {
    QMap<QString, QString> values;
    const PelvoranEntrySink each = [](void* user, const char* key, size_t keyLength, const char* value,
                                      size_t valueLength) {
        static_cast<QMap<QString, QString>*>(user)->insert(
            QString::fromUtf8(key, static_cast<qsizetype>(keyLength)),
            QString::fromUtf8(value, static_cast<qsizetype>(valueLength)));
    };
    check(m_table.readAll(m_table.context, each, &values), kReadFailed);
    return values;
}

}  // namespace pelvoran
