#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

namespace pelvoran {

// The formatters and parsers for bindings: Format.formatMoney(row.totalKurus).
// JavaScript cannot tell 12 from 12.0, so a whole number arriving from QML counts as an integer; a
// view model that must tell them apart formats from the Json itself.
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString formatKurus(const QVariant& kurus) const;
    Q_INVOKABLE QString formatMoney(const QVariant& value) const;
    Q_INVOKABLE qint64 parseIntOrZero(const QVariant& value) const;
    // The amount in kuruş, or undefined.
    Q_INVOKABLE QVariant parseKurus(const QString& text) const;
    Q_INVOKABLE QVariant parseKurusNonNegative(const QString& text) const;
    Q_INVOKABLE QString formatDateTime(const QVariant& value) const;
    Q_INVOKABLE QString formatVariantLabel(const QVariant& variant) const;
    Q_INVOKABLE QString groupDigits334(const QString& digits) const;
};

}  // namespace pelvoran
