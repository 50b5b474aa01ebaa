#pragma once
#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/net/json.h"

namespace pelvoran {

// The state of one showing of a form dialog: one text per key in the order of the labels, saved
// through a callback. While it saves, inputs and dismissal are locked; a failed save comes back as an
// error line and the typed values stay for another try.
class RecordForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // From QML: a list of {key, label} (or [key, label]) in field order.
    Q_PROPERTY(QVariantList labels READ labelsVariant WRITE setLabelsVariant NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList moneyKeys READ moneyKeys WRITE setMoneyKeys NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList phoneKeys READ phoneKeys WRITE setPhoneKeys NOTIFY fieldsChanged)
    // One {key, label, kind ("text", "money", "phone"), secret} per field, for the view.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY fieldsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    // False while saving and after a save whose outcome is unknown: the values sent then are what goes
    // again, since the journal keeps that body under the form's identifier.
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool finished READ isFinished NOTIFY stateChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY stateChanged)
public:
    using Labels = std::vector<std::pair<QString, QString>>;
    // Receives the values (an ordered JSON object of texts) and performs the write; a throw is shown.
    using SaveCallback = std::function<QCoro::Task<void>(Json values)>;

    explicit RecordForm(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] const Labels& labels() const { return m_labels; }
    void setLabels(Labels labels);
    [[nodiscard]] QVariantList labelsVariant() const;
    void setLabelsVariant(const QVariantList& labels);
    [[nodiscard]] QStringList moneyKeys() const { return m_moneyKeys; }
    void setMoneyKeys(const QStringList& keys);
    [[nodiscard]] QStringList phoneKeys() const { return m_phoneKeys; }
    void setPhoneKeys(const QStringList& keys);
    void setOnSave(SaveCallback onSave) { m_onSave = std::move(onSave); }

    [[nodiscard]] QVariantList fields() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool inputsEnabled() const { return !m_saving && !m_sentKept; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] QString saveLabel() const;
    // The saved values after a successful save, else nothing.
    [[nodiscard]] const std::optional<Json>& result() const { return m_result; }

    [[nodiscard]] static bool isSecretKey(const QString& key);

    Q_INVOKABLE [[nodiscard]] QString value(const QString& key) const { return m_values.value(key); }
    // Ignored while the inputs are locked (saving, or an outcome still unknown).
    Q_INVOKABLE void setValue(const QString& key, const QString& text);
    // A field with its own rules (phone rows) reports whether it passes; save() stops while one fails.
    Q_INVOKABLE void setFieldValid(const QString& key, bool valid);
    // The values in label order: trimmed, secret keys exactly as typed.
    [[nodiscard]] Json values() const;

    // "Kaydet". Returns false when it did not start (already saving, finished, or a field fails).
    Q_INVOKABLE bool save();
    // Closing without a successful save ("Vazgeç", Escape); refused while saving.
    Q_INVOKABLE bool cancel();
    // The dialog has gone (its closing transition included); completes waitForResult.
    Q_INVOKABLE void markClosed();

Q_SIGNALS:
    void titleChanged();
    void fieldsChanged();
    void stateChanged();
    // The dialog should close now (after a successful save or a cancel).
    void closeRequested();
    // Before a save: fields with their own rules show their messages.
    void validateRequested();
    void saved(const QVariantMap& values);
    void closed();

private:
    QCoro::Task<void> runSave(Json values);

    QString m_title;
    Labels m_labels;
    QStringList m_moneyKeys;
    QStringList m_phoneKeys;
    SaveCallback m_onSave;
    QHash<QString, QString> m_values;
    QSet<QString> m_invalidKeys;
    bool m_saving = false;
    bool m_sentKept = false;
    QString m_error;
    bool m_finished = false;
    bool m_closed = false;
    std::optional<Json> m_result;
};

}  // namespace pelvoran
