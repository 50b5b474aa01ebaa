#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/choicelist.h"
#include "core/net/apipath.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::inventory {

inline const QString kShipmentInvalidText = QStringLiteral("Ambar, raf ve adet bilgilerini kontrol edin.");
inline constexpr qint64 kShipmentMaxQuantity = 10000;

// The dialog's inputs as they stand at one save.
struct ShipmentInput {
    std::optional<QString> rack;
    std::optional<QString> sourceWarehouse;
    std::optional<QString> targetWarehouse;
    QString quantityText;
    QString damagedText;
    QString noteText;
};

struct ShipmentRequest {
    ApiPath path{"warehouse-shipments"};
    Json body;
};

// The receipt of shipment when one is given, else the dispatch of variant; ApiError with the
// invalid-input text when the inputs cannot be sent.
[[nodiscard]] ShipmentRequest buildShipmentRequest(const Json& variant, const std::optional<Json>& shipment,
                                                   const QString& operationId, const ShipmentInput& input);

// One opening of the shipment dialog: a dispatch of a variant, or the receipt of a shipment. One
// operation identifier for every save of this opening; each save sends the inputs as they stand.
class ShipmentDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showShipmentDialog")
    Q_PROPERTY(bool receiving READ receiving CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    Q_PROPERTY(QString remainingLine READ remainingLine CONSTANT)
    Q_PROPERTY(QVariantList racks READ racks CONSTANT)
    Q_PROPERTY(QVariantList rackItems READ rackItems CONSTANT)
    Q_PROPERTY(QVariantList targetItems READ targetItems NOTIFY changed)
    Q_PROPERTY(int rackIndex READ rackIndex NOTIFY changed)
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY changed)
    Q_PROPERTY(QString targetKey READ targetKey NOTIFY changed)
    Q_PROPERTY(QVariant rack READ rackVariant NOTIFY changed)
    Q_PROPERTY(QString quantityText READ quantityText WRITE setQuantityText NOTIFY changed)
    Q_PROPERTY(QString damagedText READ damagedText WRITE setDamagedText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(QString quantityLabel READ quantityLabel CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // False while saving and while a sent body's outcome is unknown: that body is what goes again.
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
public:
    ShipmentDialogState(SessionController* session, Json racks, Json warehouses, std::optional<Json> variant,
                        std::optional<Json> shipment, QObject* parent = nullptr);

    [[nodiscard]] bool receiving() const { return m_shipment.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString remainingLine() const;
    [[nodiscard]] QVariantList racks() const;
    [[nodiscard]] QVariantList rackItems() const;
    [[nodiscard]] QVariantList targetItems() const;
    [[nodiscard]] int rackIndex() const;
    [[nodiscard]] int targetIndex() const;
    [[nodiscard]] QString targetKey() const;
    [[nodiscard]] QVariant rackVariant() const;
    [[nodiscard]] QString quantityText() const { return m_input.quantityText; }
    void setQuantityText(const QString& text);
    [[nodiscard]] QString damagedText() const { return m_input.damagedText; }
    void setDamagedText(const QString& text);
    [[nodiscard]] QString noteText() const { return m_input.noteText; }
    void setNoteText(const QString& text);
    [[nodiscard]] QString quantityLabel() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool inputsEnabled() const { return !m_saving && !m_keptRequest; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] bool saved() const { return m_saved; }
    [[nodiscard]] const ShipmentInput& input() const { return m_input; }
    [[nodiscard]] QString operationId() const { return m_operationId; }

    // The source picker's report (dispatch): (rack id or null, warehouse key).
    Q_INVOKABLE void setSource(const QVariant& rackId, const QString& warehouseKey);
    // The receipt's rack, or the dispatch's target warehouse.
    Q_INVOKABLE void chooseRack(const QString& rackId);
    Q_INVOKABLE void chooseTarget(const QString& warehouseId);
    // "Sevk çıkışı yap" / "Teslimi kaydet"; ignored while saving.
    Q_INVOKABLE void submit();
    QCoro::Task<void> submitShipment();

Q_SIGNALS:
    void changed();
    // Saved: the dialog closes.
    void closeRequested();

private:
    // Every warehouse but the source.
    [[nodiscard]] ChoiceList targetChoices() const;

    QPointer<SessionController> m_session;
    Json m_racks;
    ChoiceList m_rackChoices;  // by code
    Json m_warehouses;
    std::optional<Json> m_variant;
    std::optional<Json> m_shipment;
    QString m_operationId;
    ShipmentInput m_input;
    bool m_saving = false;
    bool m_saved = false;
    // The request last sent while its outcome is unknown: the journal holds it under the identifier.
    std::optional<ShipmentRequest> m_keptRequest;
    QString m_error;
};

// Shows the shipment dialog over context: a receipt when shipment is given, else a dispatch of
// variant from racks. True when it saved.
QCoro::Task<bool> showShipmentDialog(QObject* context, SessionController* session, Json racks,
                                     Json warehouses = Json::array(),
                                     std::optional<Json> variant = std::nullopt,
                                     std::optional<Json> shipment = std::nullopt);

}  // namespace pelvoran::inventory
