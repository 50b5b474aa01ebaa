#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

#include "core/forms/inputformatters.h"

namespace pelvoran {

// Applies an input rule to a TextField on every edit the user makes: placed inside the field
// (target defaults to the parent) it sees the value before and after each edit and sets the text and
// caret the rule returns.
class TextInputFormatter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit TextInputFormatter(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void targetChanged();

protected:
    [[nodiscard]] virtual EditValue format(const EditValue& oldValue, const EditValue& newValue) const = 0;

private Q_SLOTS:
    void onTextEdited();
    void onTextChanged();
    void onCaretMoved();

private:
    [[nodiscard]] EditValue current() const;
    void apply(const EditValue& value);

    QPointer<QQuickItem> m_target;
    EditValue m_last;
    bool m_applying = false;
    bool m_edited = false;
};

// Keeps a money field in the form 1.234,56 while the user types.
class MoneyInputFormatter : public pelvoran::TextInputFormatter {
    Q_OBJECT
    QML_ELEMENT
public:
    using TextInputFormatter::TextInputFormatter;

protected:
    [[nodiscard]] EditValue format(const EditValue& oldValue, const EditValue& newValue) const override;
};

// Formats a phone number box; countryCode is the text of the row's code box.
class PhoneInputFormatter : public pelvoran::TextInputFormatter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString countryCode MEMBER m_countryCode READ countryCode NOTIFY countryCodeChanged)
public:
    using TextInputFormatter::TextInputFormatter;

    [[nodiscard]] QString countryCode() const { return m_countryCode; }

Q_SIGNALS:
    void countryCodeChanged();

protected:
    [[nodiscard]] EditValue format(const EditValue& oldValue, const EditValue& newValue) const override;

private:
    QString m_countryCode;
};

}  // namespace pelvoran
