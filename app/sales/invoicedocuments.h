#pragma once
#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/json.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::sales {

// The invoice number and date of one mail-order receipt: the body is built at the first save and
// kept, inputs locked, until the outcome is known; a refusal drops it.
class InvoiceDocumentsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showInvoiceDocumentsDialog")
    Q_PROPERTY(QString recipientLine READ recipientLine CONSTANT)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumber WRITE setInvoiceNumber NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    InvoiceDocumentsForm(SessionController* session, QString customerFileId, Json receipt, QDate today,
                         QObject* parent = nullptr);

    [[nodiscard]] QString recipientLine() const;
    [[nodiscard]] QString invoiceNumber() const { return m_number; }
    void setInvoiceNumber(const QString& text);
    [[nodiscard]] QString dateText() const { return m_date; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool editable() const { return !m_busy && !m_cached; }
    [[nodiscard]] QString error() const { return m_error; }

    Q_INVOKABLE void pickDate(QObject* context);
    void setDate(QDate date);
    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QCoro::Task<void> pickDateNow(QPointer<QObject> context);

    QPointer<SessionController> m_session;
    QString m_customerFileId;
    Json m_receipt;
    QString m_number;
    QString m_date;
    bool m_busy = false;
    QString m_error;
    std::optional<Json> m_cached;
};

// Shows "Fatura belgesini tamamla" for receipt above context; completes when it has closed.
QCoro::Task<void> showInvoiceDocumentsDialog(QObject* context, SessionController* session,
                                             QString customerFileId, Json receipt);

}  // namespace pelvoran::sales
