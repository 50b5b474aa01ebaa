#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/forms/choicelist.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"
#include "sales/paymentdestinations.h"

namespace pelvoran::sales {

// The collection form's inputs as they stand at one save.
struct CollectionInput {
    QString amountText;
    QString noteText;
    QString method = QStringLiteral("CASH");
    std::optional<QString> destinationId;
};

inline const QString kCollectionCheckText = QStringLiteral("Tutarı ve ödeme hesabını kontrol edin.");
inline const QString kRemainderUnreadableText =
    QStringLiteral("Kalan tutar okunamadı; bu dosyaya tahsilat kaydedilemez.");

// The five methods, in the order offered.
[[nodiscard]] const QStringList& collectionMethods();

// The payment body for the inputs: an amount of 1 kuruş up to remainingKurus, a destination for every
// method but cash (whose destination is always null). ApiError with the check text otherwise.
// A remainder that could not be read or computed (nothing) refuses every amount with its own text.
[[nodiscard]] Json buildFilePaymentRequest(const QString& operationId, const CollectionInput& input,
                                           std::optional<qint64> remainingKurus);

// One showing of "Ödeme al" for a customer file with its sale. The body is built at the first save and
// kept, inputs locked, until its outcome is known; a refusal (400, 409, 422) drops it, so the next save
// checks the inputs again under a new identifier.
class CollectionModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    // The CustomerFile with its "sale", as the opener passes it.
    Q_PROPERTY(QVariant customerFile READ customerFile WRITE setCustomerFile NOTIFY customerFileChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY customerFileChanged)
    Q_PROPERTY(QVariantList methods READ methods CONSTANT)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
    Q_PROPERTY(int methodIndex READ methodIndex NOTIFY changed)
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY changed)
    Q_PROPERTY(QString destinationId READ destinationId WRITE setDestinationId NOTIFY changed)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY changed)
    Q_PROPERTY(QString destinationLabel READ destinationLabel NOTIFY changed)
    Q_PROPERTY(bool showsDestination READ showsDestination NOTIFY changed)
    Q_PROPERTY(bool showsDefineButton READ showsDefineButton NOTIFY changed)
    Q_PROPERTY(bool hasChosenDestination READ hasChosenDestination NOTIFY changed)
    Q_PROPERTY(QString beneficiary READ beneficiary NOTIFY changed)
    Q_PROPERTY(QString iban READ iban NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit CollectionModel(QObject* parent = nullptr) : PageModel(parent) {}

    [[nodiscard]] QVariant customerFile() const { return toVariant(m_file); }
    void setCustomerFile(const QVariant& file);
    void setCustomerFile(Json file);
    [[nodiscard]] std::optional<qint64> remainingKurus() const { return m_remaining; }
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QVariantList methods() const;
    [[nodiscard]] QString amountText() const { return m_input.amountText; }
    void setAmountText(const QString& text);
    [[nodiscard]] QString noteText() const { return m_input.noteText; }
    void setNoteText(const QString& text);
    [[nodiscard]] QString method() const { return m_input.method; }
    void setMethod(const QString& method);
    [[nodiscard]] int methodIndex() const;
    // The active destinations of the chosen method, in the server's order: {value, text}.
    [[nodiscard]] QVariantList destinations() const;
    [[nodiscard]] QString destinationId() const { return m_input.destinationId.value_or(QString()); }
    void setDestinationId(const QString& id);
    [[nodiscard]] int destinationIndex() const;
    [[nodiscard]] QString destinationLabel() const;
    [[nodiscard]] bool showsDestination() const;
    [[nodiscard]] bool showsDefineButton() const;
    [[nodiscard]] bool hasChosenDestination() const { return chosen() != nullptr; }
    [[nodiscard]] QString beneficiary() const;
    [[nodiscard]] QString iban() const;
    [[nodiscard]] QString notice() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // A body was sent and its outcome is unknown: the primary button sends it again unchanged.
    [[nodiscard]] bool pending() const { return m_cachedRequest.has_value(); }
    [[nodiscard]] bool inputsEnabled() const { return !m_busy && !m_cachedRequest; }
    [[nodiscard]] bool saveEnabled() const { return !m_busy && !m_loading; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] const CollectionInput& input() const { return m_input; }
    [[nodiscard]] const std::optional<Json>& cachedRequest() const { return m_cachedRequest; }

    // The first step: the amount becomes the remainder and the destinations load.
    Q_INVOKABLE void start();
    QCoro::Task<void> loadPaymentDestinations(bool showProgress = true);
    // The primary button; ignored while busy or loading.
    Q_INVOKABLE void submit();
    QCoro::Task<void> submitCollection();
    // "Önce ödeme hesabı / POS tanımla": the payment destinations dialog, then the choice loads again.
    Q_INVOKABLE void defineDestinations();
    QCoro::Task<void> openPaymentDestinations();
    // The dialog has closed: late answers change nothing.
    Q_INVOKABLE void markClosed() { m_closed = true; }

Q_SIGNALS:
    void customerFileChanged();
    void changed();
    // Saved: the dialog closes with true.
    void closeRequested();

private:
    [[nodiscard]] const PaymentDestination* chosen() const;
    [[nodiscard]] std::vector<const PaymentDestination*> fitting() const;
    // The destinations of the chosen method, in the order loaded.
    [[nodiscard]] ChoiceList destinationChoices() const;

    // Loads the file again after an answer that changed or may have changed it.
    QCoro::Task<void> reloadFile();

    Json m_file = Json::object();
    std::optional<qint64> m_remaining = 0;
    CollectionInput m_input;
    std::vector<PaymentDestination> m_destinations;  // only those whose "active" is true
    bool m_loading = true;
    bool m_busy = false;
    bool m_closed = false;
    bool m_defining = false;
    QString m_error;
    std::optional<Json> m_cachedRequest;
};

}  // namespace pelvoran::sales
