/*
 * Holds one form dialog's labels, typed texts and save state, and drives the save. save() has
 * self-checking fields report through validateRequested, stops if any key is invalid, then starts
 * runSave without awaiting it. runSave either restores editing with an error, or finishes the form
 * and asks the dialog to close. m_saving and m_finished gate setValue, save and cancel, while
 * markClosed ends the showing in any state.
 */
#include "core/forms/recordform.h"

#include <QPointer>
#include <exception>

#include "core/net/errors.h"
#include "core/net/outcome.h"

namespace pelvoran {

void RecordForm::setTitle(const QString& title) {
    if (title != m_title) {
        m_title = title;
        Q_EMIT titleChanged();
    }
}

void RecordForm::setLabels(Labels labels) {
    m_labels = std::move(labels);
    Q_EMIT fieldsChanged();
}

QVariantList RecordForm::labelsVariant() const {
    QVariantList list;
    for (const auto& [key, label] : m_labels) {
        list.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    }
    return list;
}

void RecordForm::setLabelsVariant(const QVariantList& labels) {
    Labels parsed;
    for (const QVariant& entry : labels) {
        const QVariantList pair = entry.toList();
        // A two-element list is read as [key, label], e.g. ["phone", "Telefon"]. Anything else is
        // read as a map, and an entry that is neither gives an empty key and label.
        if (pair.size() == 2) {
            parsed.emplace_back(pair[0].toString(), pair[1].toString());
            continue;
        }
        const QVariantMap map = entry.toMap();
        parsed.emplace_back(map.value(QStringLiteral("key")).toString(),
                            map.value(QStringLiteral("label")).toString());
    }
    setLabels(std::move(parsed));
}

void RecordForm::setMoneyKeys(const QStringList& keys) {
    m_moneyKeys = keys;
    Q_EMIT fieldsChanged();
}

void RecordForm::setPhoneKeys(const QStringList& keys) {
    m_phoneKeys = keys;
    Q_EMIT fieldsChanged();
}

// The match is a case-insensitive substring, so "newPassword" and "PASSWORD2" are both secret.
bool RecordForm::isSecretKey(const QString& key) {
    return key.toLower().contains(QLatin1String("password"));
}

QVariantList RecordForm::fields() const {
    QVariantList list;
    for (const auto& [key, label] : m_labels) {
        QString kind = QStringLiteral("text");
        // A key in both lists becomes a phone field, and a phone field is never secret.
        if (m_phoneKeys.contains(key)) {
            kind = QStringLiteral("phone");
        } else if (m_moneyKeys.contains(key)) {
            kind = QStringLiteral("money");
        }
        list.append(
            QVariantMap{{QStringLiteral("key"), key},
                        {QStringLiteral("label"), label},
                        {QStringLiteral("kind"), kind},
                        {QStringLiteral("secret"), kind != QLatin1String("phone") && isSecretKey(key)}});
    }
    return list;
}

QString RecordForm::saveLabel() const {
    return m_saving ? QStringLiteral("Kaydediliyor…") : QStringLiteral("Kaydet");
}

void RecordForm::setValue(const QString& key, const QString& text) {
    if (!inputsEnabled() || m_finished) {
        return;
    }
    m_values.insert(key, text);
}

void RecordForm::setFieldValid(const QString& key, bool valid) {
    if (valid) {
        m_invalidKeys.remove(key);
    } else {
        m_invalidKeys.insert(key);
    }
}

Json RecordForm::values() const {
    Json out = Json::object();
    // Only labelled keys go out, each as an empty text if never set; values stored under other
    // keys are dropped.
    for (const auto& [key, label] : m_labels) {
        const QString text = m_values.value(key);
        out[toStd(key)] = toStd(isSecretKey(key) ? text : text.trimmed());
    }
    return out;
}

bool RecordForm::save() {
    if (m_saving || m_finished) {
        return false;
    }
    // Handlers run during the emit, so their setFieldValid calls count in the check just below.
    Q_EMIT validateRequested();
    if (!m_invalidKeys.isEmpty()) {
        return false;
    }
    m_saving = true;
    m_error.clear();
    Q_EMIT stateChanged();
    runSave(values());
    return true;
}

QCoro::Task<void> RecordForm::runSave(Json values) {
    QPointer<RecordForm> self(this);
    Outcome<void> outcome;
    if (m_onSave) {
        // Both this copy and values live in the coroutine frame the lambda captures by reference.
        // Replacing m_onSave in the meantime does not change this save.
        SaveCallback onSave = m_onSave;
        auto saving = attemptCall([&] { return onSave(values); });
        outcome = co_await std::move(saving);
    }
    // The form may have been destroyed while the write ran.
    if (!self) {
        co_return;
    }
    // A write the server applied stands even when its answer could not be read: the form has saved.
    if (!outcome.ok() && !outcome.failure().applied()) {
        m_saving = false;
        // Once an outcome was uncertain, the inputs stay locked for the rest of this showing, so a
        // retry sends the same values.
        m_sentKept = m_sentKept || outcome.failure().uncertain;
        m_error = outcome.errorText();
        Q_EMIT stateChanged();
        co_return;
    }
    // Stays "saving": the dialog closes now.
    m_result = values;
    m_finished = true;
    Q_EMIT stateChanged();
    Q_EMIT saved(toVariant(values).toMap());
    Q_EMIT closeRequested();
}

bool RecordForm::cancel() {
    // After a successful save, m_saving stays true, so cancel is refused then too.
    if (m_saving) {
        return false;
    }
    if (!m_finished) {
        m_finished = true;
        Q_EMIT stateChanged();
    }
    Q_EMIT closeRequested();
    return true;
}

void RecordForm::markClosed() {
    // closed is emitted at most once, however often the dialog reports.
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (!m_finished) {
        m_finished = true;
        Q_EMIT stateChanged();
    }
    Q_EMIT closed();
}

}  // namespace pelvoran
