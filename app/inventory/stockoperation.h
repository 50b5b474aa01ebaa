#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/forms/choicelist.h"
#include "core/net/apipath.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

// A stock movement the dialog can post, in the order offered.
struct StockKind {
    QString code;
    QString label;
    ApiPath path;
};
[[nodiscard]] const std::vector<StockKind>& stockKinds();

// The dialog's inputs as they stand at one save.
struct StockOperationInput {
    QString kind = QStringLiteral("RECEIPT");
    std::optional<QString> sourceRack;
    std::optional<QString> sourceWarehouse;
    std::optional<QString> targetRack;
    std::optional<QString> targetWarehouse;
    QString targetVariant;
    QString quantityText;
    QString reasonText;
};

struct StockRequest {
    ApiPath path{"stock/change"};
    Json body;
};

inline const QString kStockIncompleteText =
    QStringLiteral("Ambar, raf, adet ve gerekçe alanlarını tamamlayın.");

// The request for the inputs; ApiError with the incomplete-input text when they cannot be sent.
[[nodiscard]] StockRequest buildStockRequest(const ProductVariant& product, const QString& operationId,
                                             const StockOperationInput& input);

// The state of one opening of the stock dialog: the lists loaded for it, the inputs, and one operation
// identifier that every save of this opening carries.
class StockOperation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the product actions")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString operationId READ operationId CONSTANT)
    Q_PROPERTY(QVariantList racks READ racks CONSTANT)
    Q_PROPERTY(QVariantList warehouses READ warehouses CONSTANT)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QVariantList siblings READ siblings CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    Q_PROPERTY(QString targetVariant READ targetVariant WRITE setTargetVariant NOTIFY changed)
    Q_PROPERTY(int targetVariantIndex READ targetVariantIndex NOTIFY changed)
    Q_PROPERTY(QVariant sourceRack READ sourceRack NOTIFY changed)
    Q_PROPERTY(QVariant targetRack READ targetRack NOTIFY changed)
    Q_PROPERTY(QString quantityText READ quantityText WRITE setQuantityText NOTIFY changed)
    Q_PROPERTY(QString reasonText READ reasonText WRITE setReasonText NOTIFY changed)
    Q_PROPERTY(QString quantityLabel READ quantityLabel NOTIFY changed)
    Q_PROPERTY(bool showsTargetVariant READ showsTargetVariant NOTIFY changed)
    Q_PROPERTY(bool showsTarget READ showsTarget NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // False while saving and while a sent body's outcome is unknown: that body is what goes again.
    Q_PROPERTY(bool inputsEnabled READ inputsEnabled NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
public:
    StockOperation(SessionController* session, Json product, Json racks, Json variants, Json warehouses,
                   QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString operationId() const { return m_operationId; }
    [[nodiscard]] QVariantList racks() const { return m_racks; }
    [[nodiscard]] QVariantList warehouses() const { return m_warehouses; }
    [[nodiscard]] QVariantList kinds() const;
    [[nodiscard]] QVariantList siblings() const;
    [[nodiscard]] QString kind() const { return m_input.kind; }
    void setKind(const QString& kind);
    [[nodiscard]] int kindIndex() const;
    [[nodiscard]] QString targetVariant() const { return m_input.targetVariant; }
    void setTargetVariant(const QString& id);
    [[nodiscard]] int targetVariantIndex() const;
    [[nodiscard]] QVariant sourceRack() const;
    [[nodiscard]] QVariant targetRack() const;
    [[nodiscard]] QString quantityText() const { return m_input.quantityText; }
    void setQuantityText(const QString& text);
    [[nodiscard]] QString reasonText() const { return m_input.reasonText; }
    void setReasonText(const QString& text);
    [[nodiscard]] QString quantityLabel() const;
    [[nodiscard]] bool showsTargetVariant() const;
    [[nodiscard]] bool showsTarget() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool inputsEnabled() const { return !m_saving && !m_keptRequest; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] const StockOperationInput& input() const { return m_input; }

    // The pickers' reports: (rack id or null, warehouse key).
    Q_INVOKABLE void setSource(const QVariant& rackId, const QString& warehouseKey);
    Q_INVOKABLE void setTarget(const QVariant& rackId, const QString& warehouseKey);
    // "Kaydet"; ignored while saving.
    Q_INVOKABLE void submit();
    // Completes when the save has ended (a test's handle on submit()).
    QCoro::Task<void> submitStockOperation();

Q_SIGNALS:
    void changed();
    void errorChanged();
    // Saved: the dialog closes.
    void closeRequested();

private:
    void setError(const QString& error);
    // Every kind, reclassifying only when the product has another variant.
    [[nodiscard]] ChoiceList kindChoices() const;

    QPointer<SessionController> m_session;
    ProductVariant m_product;
    QVariantList m_racks;
    QVariantList m_warehouses;
    ChoiceList m_siblings;  // the product's other variants
    QString m_operationId;
    StockOperationInput m_input;
    bool m_saving = false;
    // The request last sent while its outcome is unknown: the journal holds it under the identifier.
    std::optional<StockRequest> m_keptRequest;
    QString m_error;
};

}  // namespace pelvoran::inventory
