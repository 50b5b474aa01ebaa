#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/forms/choicelist.h"
#include "core/net/json.h"
#include "core/net/outcome.h"
#include "core/session/sessioncontroller.h"
#include "inventory/records.h"
#include "sales/records.h"
#include "sales/salerequest.h"

namespace pelvoran::sales {

inline const QString kUnknownOutcomePrefix =
    QStringLiteral("Yanıt alınamadı. Aynı satış kimliğiyle tekrar deneyin; ikinci kez stok düşmez. ");
// Before the journal's own text ("Bekleyen işlemler okunamadı."): the write never left.
inline const QString kNotSentPrefix = QStringLiteral("Satış gönderilmedi: ");

// One showing of the sale dialog: the price fields coupled both ways, customer, party, rack and
// payment, and the save with its two operation identifiers, its kept body and its unknown-outcome
// state. Without "sale.create" it is a discount calculator that saves nothing.
class SaleDialogState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Inputs, set once before the showing starts.
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap product READ productVariant WRITE setProductVariant NOTIFY inputsChanged)
    Q_PROPERTY(
        QVariant customerFile READ customerFileVariant WRITE setCustomerFileVariant NOTIFY inputsChanged)
    Q_PROPERTY(bool collectLater READ collectLater WRITE setCollectLater NOTIFY inputsChanged)
    Q_PROPERTY(bool createsFile READ createsFile WRITE setCreatesFile NOTIFY inputsChanged)
    Q_PROPERTY(QVariant photo READ photoVariant WRITE setPhotoVariant NOTIFY inputsChanged)
    // What the dialog shows.
    Q_PROPERTY(bool salesAllowed READ salesAllowed NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(QString productHeadline READ productHeadline NOTIFY inputsChanged)
    Q_PROPERTY(QString productDescription READ productDescription NOTIFY inputsChanged)
    Q_PROPERTY(QString productPlace READ productPlace NOTIFY inputsChanged)
    Q_PROPERTY(QString productFeatures READ productFeatures NOTIFY inputsChanged)
    Q_PROPERTY(QString productVariantLabel READ productVariantLabel NOTIFY inputsChanged)
    Q_PROPERTY(QString listPriceLine READ listPriceLine NOTIFY inputsChanged)
    Q_PROPERTY(bool hasStock READ hasStock NOTIFY inputsChanged)
    Q_PROPERTY(bool trackPayment READ trackPayment NOTIFY inputsChanged)
    Q_PROPERTY(QString customerLabel READ customerLabel NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList racks READ racks NOTIFY inputsChanged)
    // The form.
    Q_PROPERTY(QString customerText READ customerText WRITE setCustomerText NOTIFY changed)
    Q_PROPERTY(QString quantityText READ quantityText WRITE setQuantityText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText WRITE setDiscountText NOTIFY changed)
    Q_PROPERTY(QString unitPriceText READ unitPriceText WRITE setUnitPriceText NOTIFY changed)
    Q_PROPERTY(QString paidText READ paidText WRITE setPaidText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(bool priceDriven READ priceDriven NOTIFY changed)
    Q_PROPERTY(QString discountError READ discountError NOTIFY changed)
    Q_PROPERTY(QString unitPriceError READ unitPriceError NOTIFY changed)
    Q_PROPERTY(QString directDiscountLine READ directDiscountLine NOTIFY changed)
    Q_PROPERTY(QString netUnitLine READ netUnitLine NOTIFY changed)
    Q_PROPERTY(QString effectiveDiscountLine READ effectiveDiscountLine NOTIFY changed)
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY changed)
    Q_PROPERTY(QVariantList partyItems READ partyItems NOTIFY changed)
    Q_PROPERTY(int partyIndex READ partyIndex NOTIFY changed)
    Q_PROPERTY(QVariant rackId READ rackIdVariant NOTIFY changed)
    Q_PROPERTY(QString payMode READ payMode NOTIFY changed)
    Q_PROPERTY(QVariantList payModes READ payModes CONSTANT)
    Q_PROPERTY(int payModeIndex READ payModeIndex NOTIFY changed)
    Q_PROPERTY(bool showsPaymentMethod READ showsPaymentMethod NOTIFY changed)
    Q_PROPERTY(QString paymentMethod READ paymentMethod NOTIFY changed)
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods CONSTANT)
    Q_PROPERTY(int paymentMethodIndex READ paymentMethodIndex NOTIFY changed)
    Q_PROPERTY(bool showsPaid READ showsPaid NOTIFY changed)
    // The save.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool outcomeUnknown READ outcomeUnknown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY inputsChanged)
public:
    explicit SaleDialogState(QObject* parent = nullptr);

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // C++ inputs; a showing starts at start() (or when the QML component completes).
    void setInputs(SessionController* session, SaleInputs inputs);
    void start();

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] QVariantMap productVariant() const;
    void setProductVariant(const QVariantMap& product);
    [[nodiscard]] QVariant customerFileVariant() const;
    void setCustomerFileVariant(const QVariant& file);
    [[nodiscard]] bool collectLater() const { return m_inputs.collectLater; }
    void setCollectLater(bool value);
    [[nodiscard]] bool createsFile() const { return m_inputs.createsFile; }
    void setCreatesFile(bool value);
    [[nodiscard]] QVariant photoVariant() const;
    void setPhotoVariant(const QVariant& photo);

    [[nodiscard]] bool salesAllowed() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString productHeadline() const;
    [[nodiscard]] QString productDescription() const;
    [[nodiscard]] QString productPlace() const;
    [[nodiscard]] QString productFeatures() const;
    [[nodiscard]] QString productVariantLabel() const;
    [[nodiscard]] QString listPriceLine() const;
    [[nodiscard]] bool hasStock() const { return !m_sources.empty(); }
    [[nodiscard]] bool trackPayment() const { return m_inputs.trackPayment(); }
    [[nodiscard]] QString customerLabel() const;
    [[nodiscard]] QVariantList racks() const;
    // The picker's text for a rack: its code, " — ", its balance's quantity and " adet".
    Q_INVOKABLE [[nodiscard]] QString rackText(const QVariant& rack) const;

    [[nodiscard]] QString customerText() const { return m_form.customerText; }
    void setCustomerText(const QString& text);
    [[nodiscard]] QString quantityText() const { return m_form.quantityText; }
    void setQuantityText(const QString& text);
    [[nodiscard]] QString discountText() const { return m_form.discountText; }
    // A user's edit: the percentage drives the price again and the unit price text follows it.
    void setDiscountText(const QString& text);
    [[nodiscard]] QString unitPriceText() const { return m_form.unitPriceText; }
    // A user's edit: the typed price drives; the discount text follows when the price reads and is
    // not above the list.
    void setUnitPriceText(const QString& text);
    [[nodiscard]] QString paidText() const { return m_form.paidText; }
    void setPaidText(const QString& text);
    [[nodiscard]] QString noteText() const { return m_form.noteText; }
    void setNoteText(const QString& text);
    [[nodiscard]] bool priceDriven() const { return m_form.priceDriven; }
    [[nodiscard]] QString discountError() const;
    [[nodiscard]] QString unitPriceError() const;
    [[nodiscard]] QString directDiscountLine() const;
    [[nodiscard]] QString netUnitLine() const;
    [[nodiscard]] QString effectiveDiscountLine() const;
    [[nodiscard]] QString totalLine() const;
    [[nodiscard]] QVariantList partyItems() const;
    [[nodiscard]] int partyIndex() const;
    [[nodiscard]] QVariant rackIdVariant() const;
    [[nodiscard]] QString payMode() const { return m_form.payMode; }
    [[nodiscard]] QVariantList payModes() const;
    [[nodiscard]] int payModeIndex() const;
    [[nodiscard]] bool showsPaymentMethod() const;
    [[nodiscard]] QString paymentMethod() const { return m_form.paymentMethod; }
    [[nodiscard]] QVariantList paymentMethods() const;
    [[nodiscard]] int paymentMethodIndex() const;
    [[nodiscard]] bool showsPaid() const { return m_form.payMode == kPayPartial; }

    [[nodiscard]] bool busy() const { return m_busy; }
    // Inputs can change: not saving and no body kept.
    [[nodiscard]] bool editing() const { return !m_busy && !m_cachedRequest; }
    [[nodiscard]] bool outcomeUnknown() const { return !m_busy && m_cachedRequest.has_value(); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] bool saveEnabled() const { return !m_busy && hasStock(); }
    [[nodiscard]] QString cancelLabel() const;

    [[nodiscard]] const SaleForm& form() const { return m_form; }
    [[nodiscard]] const QString& saleOperationId() const { return m_saleOperationId; }
    [[nodiscard]] const QString& fileOperationId() const { return m_fileOperationId; }
    [[nodiscard]] const std::optional<Json>& cachedRequest() const { return m_cachedRequest; }
    [[nodiscard]] const std::optional<QString>& createdFileId() const { return m_createdFileId; }
    [[nodiscard]] const std::vector<Party>& parties() const { return m_parties; }

    // The user's choices.
    Q_INVOKABLE void chooseDiscountMode();
    Q_INVOKABLE void chooseUnitPriceMode();
    Q_INVOKABLE void chooseParty(const QString& value);
    // The picker's report: (rack id or null, warehouse key); only the rack is kept.
    Q_INVOKABLE void pickRack(const QVariant& rackId, const QString& warehouseKey);
    Q_INVOKABLE void choosePayMode(const QString& mode);
    Q_INVOKABLE void choosePaymentMethod(const QString& method);
    // The primary button; ignored while busy.
    Q_INVOKABLE void submit();
    // Completes when the save has ended (a test's handle on submit()).
    QCoro::Task<void> submitSale();
    // The dialog has closed: later answers change nothing.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void errorChanged();
    void focusDiscountRequested();
    void focusUnitPriceRequested();
    // Saved: the dialog closes with result true and the server's answer (a map, or null).
    void saved(const QVariant& answer);

private:
    QCoro::Task<void> loadParties();
    // neverSent: the journal could not record the write and no earlier attempt of its body was sent.
    void handleFailure(const Failure& failure, bool fileStep, bool neverSent);
    // After a refusal or a settled older write the stock may have changed: the product is loaded again,
    // so the racks and their quantities are the server's.
    QCoro::Task<void> reloadProductAfter(Failure failure);
    void rewriteUnitPrice();
    void setError(const QString& error);
    [[nodiscard]] std::optional<QString> partyName(const std::optional<QString>& id) const;
    // "No party", the file's own party when the list lacks it, then the loaded parties.
    [[nodiscard]] ChoiceList partyChoices() const;

    QPointer<SessionController> m_session;
    SaleInputs m_inputs;
    std::vector<StockSource> m_sources;
    SaleForm m_form;
    std::vector<Party> m_parties;
    QString m_saleOperationId;
    QString m_fileOperationId;
    std::optional<Json> m_cachedRequest;
    std::optional<QString> m_createdFileId;
    QString m_error;
    bool m_busy = false;
    bool m_complete = true;
    bool m_started = false;
    bool m_released = false;
};

}  // namespace pelvoran::sales
