#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/choicelist.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "sales/accountsmodel.h"

namespace pelvoran::sales {

// A place the shop takes payments into: a bank account, its own POS, a supplier's POS or a mail-order
// account (one item of GET "payment-destinations").
struct PaymentDestination {
    QString id;
    QString kind;  // one of paymentDestinationKinds()
    QString label;
    QString beneficiary;
    QString iban;
    std::optional<QString> counterpartyId;
    QString counterpartyName;  // "" when the server sent no party
    // The form treats a record as in use unless "active" is false; a choice of destinations offers
    // only those whose "active" is true.
    bool inUse = true;
    bool active = false;
    Json raw = Json::object();

    [[nodiscard]] static PaymentDestination fromJson(const Json& value);
};

// The four kinds, in the order offered; each is also the payment method it takes.
[[nodiscard]] const QStringList& paymentDestinationKinds();

// One entry of the list dialog, as shown.
struct PaymentDestinationLines {
    QString title;   // label, and "· Pasif" when not in use
    QString detail;  // kind label · beneficiary
    QString extra;   // the party's name, else the IBAN, else ""
};
[[nodiscard]] PaymentDestinationLines paymentDestinationLines(const PaymentDestination& destination);

// The form's inputs as they stand at one save.
struct PaymentDestinationInput {
    QString kind = QStringLiteral("TRANSFER");
    QString label;
    QString beneficiary;
    QString iban;
    std::optional<QString> counterpartyId;
    bool active = true;
};

inline const QString kDestinationLabelText = QStringLiteral("Görünen adı girin.");

// The request body for the inputs ("active" only when editing); ApiError with the label text when the
// label is too short.
[[nodiscard]] Json buildPaymentDestinationRequest(const QString& operationId,
                                                  const PaymentDestinationInput& input, bool editing);

// One opening of the add or edit form. Its body is built at the first save and kept, inputs locked,
// until the outcome is known; a refusal (400, 409, 422) drops it so the next save builds a new one.
class PaymentDestinationForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the payment destinations dialog")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QVariantList parties READ parties CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText NOTIFY changed)
    Q_PROPERTY(QString beneficiaryText READ beneficiaryText WRITE setBeneficiaryText NOTIFY changed)
    Q_PROPERTY(QString ibanText READ ibanText WRITE setIbanText NOTIFY changed)
    Q_PROPERTY(QString counterpartyId READ counterpartyId WRITE setCounterpartyId NOTIFY changed)
    Q_PROPERTY(int partyIndex READ partyIndex NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool showsIban READ showsIban NOTIFY changed)
    Q_PROPERTY(bool showsSupplier READ showsSupplier NOTIFY changed)
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
public:
    // destination: the record being edited, or nothing for a new one; parties: the loaded Party list.
    PaymentDestinationForm(SessionController* session, std::optional<Json> destination, const Json& parties,
                           QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool editing() const { return m_destination.has_value(); }
    [[nodiscard]] QVariantList kinds() const;
    [[nodiscard]] QVariantList parties() const { return m_parties.items(); }
    [[nodiscard]] QString kind() const { return m_input.kind; }
    void setKind(const QString& kind);
    [[nodiscard]] int kindIndex() const;
    [[nodiscard]] QString labelText() const { return m_input.label; }
    void setLabelText(const QString& text);
    [[nodiscard]] QString beneficiaryText() const { return m_input.beneficiary; }
    void setBeneficiaryText(const QString& text);
    [[nodiscard]] QString ibanText() const { return m_input.iban; }
    void setIbanText(const QString& text);
    [[nodiscard]] QString counterpartyId() const { return m_input.counterpartyId.value_or(QString()); }
    void setCounterpartyId(const QString& id);
    [[nodiscard]] int partyIndex() const;
    [[nodiscard]] bool active() const { return m_input.active; }
    void setActive(bool active);
    [[nodiscard]] bool showsIban() const;
    [[nodiscard]] bool showsSupplier() const;
    [[nodiscard]] bool inputsEnabled() const { return !m_saving && !m_cachedRequest; }
    [[nodiscard]] bool saving() const { return m_saving; }
    // A body was sent and its outcome is unknown: "Kaydet" sends it again unchanged.
    [[nodiscard]] bool pending() const { return m_cachedRequest.has_value(); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] const PaymentDestinationInput& input() const { return m_input; }

    // "Kaydet"; ignored while saving.
    Q_INVOKABLE void submit();
    // Completes when the save has ended (a test's handle on submit()).
    QCoro::Task<void> savePaymentDestination();

Q_SIGNALS:
    void changed();
    // Saved: the form closes.
    void closeRequested();

private:
    void setError(const QString& error);

    QPointer<SessionController> m_session;
    std::optional<PaymentDestination> m_destination;
    ChoiceList m_parties;
    PaymentDestinationInput m_input;
    bool m_saving = false;
    QString m_error;
    std::optional<Json> m_cachedRequest;
};

// The list dialog ("Ödeme hesapları ve POS") of one opening: the destinations, and the form for a new
// or an edited one; the list loads again after each form has closed.
class PaymentDestinationsModel : public pelvoran::sales::AccountsModel {
    Q_OBJECT
    QML_ELEMENT
    // From a press on "Yeni ödeme hesabı" or "Düzenle" until that form has closed; the list dialog
    // stays open meanwhile.
    Q_PROPERTY(bool formOpen READ formOpen NOTIFY formOpenChanged)
public:
    explicit PaymentDestinationsModel(QObject* parent = nullptr);

    [[nodiscard]] bool formOpen() const { return m_opening; }

    // A list entry's "record", or nothing for a new destination. Ignored while a form is opening.
    Q_INVOKABLE void openDestinationForm(const QVariant& destination);
    QCoro::Task<void> showDestinationForm(std::optional<Json> destination);
    // The list dialog has closed: nothing more is shown or reloaded.
    Q_INVOKABLE void markClosed() { m_closed = true; }

Q_SIGNALS:
    void formOpenChanged();

private:
    void setFormOpen(bool open);

    bool m_opening = false;
    bool m_closed = false;
};

}  // namespace pelvoran::sales
