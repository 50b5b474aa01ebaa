#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/forms/choicelist.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "sales/accountsmodel.h"
#include "sales/records.h"

namespace pelvoran::sales {

// The label of a ledger movement kind; an unknown code is shown as it is.
[[nodiscard]] QString ledgerKindLabel(const QString& code);

// What the movement dialog offers, in order; the first of each is the default.
[[nodiscard]] const ChoiceList& ledgerMovementKinds();
[[nodiscard]] const ChoiceList& ledgerPaymentMethods();

// One party card, as shown. Receivable and payable stay apart; a negative one means the party paid or
// was paid too much.
struct PartyCard {
    QString name;
    QString phones;  // "" when the party has none
    QString receivable;
    QString payable;
    bool overpaid = false;
};
[[nodiscard]] PartyCard partyCard(const Party& party);

// One row of a party's ledger.
struct LedgerEntryLines {
    QString title;
    QString subtitle;  // lines joined by "\n"
};
[[nodiscard]] LedgerEntryLines ledgerEntryLines(const Json& entry);

// The movement dialog's inputs as they stand at one save.
struct LedgerMovementInput {
    QString kind = QStringLiteral("COLLECTION");
    QString paymentMethod = QStringLiteral("CASH");
    QString amountText;
    QString noteText;
};

inline const QString kLedgerCheckText = QStringLiteral("Geçerli tutar ve açıklama girin.");

// The ledger body for the inputs; ApiError with the check text for an amount under 1 kuruş or a note
// shorter than 2 characters.
[[nodiscard]] Json buildLedgerEntryRequest(const QString& operationId, const QString& partyId,
                                           const LedgerMovementInput& input);

// One showing of the movement dialog for a party. One identifier for the whole showing; every save
// builds the body anew from the inputs, so the user may correct them after a failure.
class PartyMovement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the parties page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString operationId READ operationId CONSTANT)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    Q_PROPERTY(int paymentMethodIndex READ paymentMethodIndex NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // False while saving and while a sent body's outcome is unknown: that body is what goes again.
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
public:
    PartyMovement(SessionController* session, Party party, QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString operationId() const { return m_operationId; }
    [[nodiscard]] QVariantList kinds() const;
    [[nodiscard]] QVariantList paymentMethods() const;
    [[nodiscard]] QString kind() const { return m_input.kind; }
    void setKind(const QString& kind);
    [[nodiscard]] int kindIndex() const;
    [[nodiscard]] QString paymentMethod() const { return m_input.paymentMethod; }
    void setPaymentMethod(const QString& method);
    [[nodiscard]] int paymentMethodIndex() const;
    [[nodiscard]] QString amountText() const { return m_input.amountText; }
    void setAmountText(const QString& text);
    [[nodiscard]] QString noteText() const { return m_input.noteText; }
    void setNoteText(const QString& text);
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool inputsEnabled() const { return !m_saving && !m_keptBody; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString saveLabel() const;

    // "Hareketi kaydet"; ignored while saving.
    Q_INVOKABLE void submit();
    QCoro::Task<void> saveLedgerMovement();

Q_SIGNALS:
    void changed();
    // Saved: the dialog closes.
    void closeRequested();

private:
    QPointer<SessionController> m_session;
    Party m_party;
    QString m_operationId;
    LedgerMovementInput m_input;
    bool m_saving = false;
    QString m_error;
    // The body last sent while its outcome is unknown: the journal holds it under m_operationId, so only
    // it may go again.
    std::optional<Json> m_keptBody;
};

// A party's last movements, as its ledger dialog shows them.
class PartyLedger : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the parties page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
public:
    PartyLedger(SessionController* session, Party party, QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }

private:
    QPointer<SessionController> m_session;
    Party m_party;
    AsyncLoader* m_loader;
};

// The parties page ("Cariler"): party cards, a new party, a movement on a party's account and its
// ledger. The list loads again after "Yenile" and after the new-party form or a movement dialog has
// closed.
class PartiesModel : public pelvoran::sales::AccountsModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PartiesModel(QObject* parent = nullptr);

    // "Yeni cari".
    Q_INVOKABLE void openNewParty();
    QCoro::Task<void> createParty();
    // A card's "record".
    Q_INVOKABLE void openMovement(const QVariant& party);
    QCoro::Task<void> openLedgerMovement(Party party);
    Q_INVOKABLE void openLedger(const QVariant& party);
    QCoro::Task<void> showPartyLedger(Party party);
};

}  // namespace pelvoran::sales
