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
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

// Search text made comparable: "İ" → "i", lower case, ı ş ğ ç ü ö → i s g c u o, trimmed.
[[nodiscard]] QString foldTurkish(const QString& text);
// Whether text matches a search: its folded form contains the folded search (an empty search matches).
[[nodiscard]] bool matchesSearch(const QString& text, const QString& search);

// Columns and tile height of a card grid for an available width and a text scale.
struct TileGrid {
    int columns = 1;
    qreal tileHeight = 0;
};
[[nodiscard]] TileGrid warehouseGrid(qreal width, qreal textScale);
[[nodiscard]] TileGrid rackGrid(qreal width, qreal textScale);

// One showing of the warehouse deletion confirmation: one identifier for every try.
class WarehouseDeletion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the warehouses page")
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
public:
    WarehouseDeletion(SessionController* session, Warehouse warehouse, QObject* parent = nullptr);

    [[nodiscard]] QString message() const;
    [[nodiscard]] bool deleting() const { return m_deleting; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] bool deleted() const { return m_deleted; }
    [[nodiscard]] QString operationId() const { return m_operationId; }

    // "Evet, sil" / "Tekrar dene"; ignored while deleting.
    Q_INVOKABLE void confirm();
    QCoro::Task<void> confirmDeletion();

Q_SIGNALS:
    void changed();
    // Deleted: the dialog closes.
    void closeRequested();

private:
    QPointer<SessionController> m_session;
    Warehouse m_warehouse;
    QString m_operationId;
    bool m_deleting = false;
    bool m_deleted = false;
    QString m_error;
};

// The warehouses of the shop as cards, or the racks of the one opened, each view with its own search.
class WarehousesPageModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY reloadCounterChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY viewChanged)
    Q_PROPERTY(QString warehouseSearch READ warehouseSearch WRITE setWarehouseSearch NOTIFY viewChanged)
    Q_PROPERTY(QString rackSearch READ rackSearch WRITE setRackSearch NOTIFY viewChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY viewChanged)
    Q_PROPERTY(bool rackView READ rackView NOTIFY viewChanged)
    Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY sessionStateChanged)
    Q_PROPERTY(QString openName READ openName NOTIFY viewChanged)
    Q_PROPERTY(QString title READ title NOTIFY viewChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY viewChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY viewChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY viewChanged)
    Q_PROPERTY(QVariantList items READ items NOTIFY viewChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY viewChanged)
    Q_PROPERTY(QString listKey READ listKey NOTIFY viewChanged)
public:
    explicit WarehousesPageModel(QObject* parent = nullptr);

    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    [[nodiscard]] QString selectedId() const { return m_selectedId; }
    [[nodiscard]] QString warehouseSearch() const { return m_warehouseSearch; }
    void setWarehouseSearch(const QString& text);
    [[nodiscard]] QString rackSearch() const { return m_rackSearch; }
    void setRackSearch(const QString& text);
    // The search field of the view shown.
    [[nodiscard]] QString search() const { return rackView() ? m_rackSearch : m_warehouseSearch; }
    void setSearch(const QString& text);
    [[nodiscard]] bool rackView() const { return openWarehouse() != nullptr; }
    [[nodiscard]] bool canAdjust() const;
    [[nodiscard]] QString openName() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString searchHint() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QVariantList items() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QString listKey() const;
    [[nodiscard]] const std::vector<Warehouse>& warehouses() const { return m_warehouses; }
    // The loaded warehouse whose "id" is the selected one; nullptr shows the warehouse list.
    [[nodiscard]] const Warehouse* openWarehouse() const;

    // The grid of the warehouse or the rack view, for an available width and the text scale.
    Q_INVOKABLE [[nodiscard]] static int columnsFor(qreal width, bool racks);
    Q_INVOKABLE [[nodiscard]] static qreal tileHeightFor(qreal textScale, bool racks);

    Q_INVOKABLE void openWarehouseById(const QString& id);
    // "Depolar dön" and the back action while a warehouse is open; false when the list is shown.
    Q_INVOKABLE bool back();
    // "Yenile": loads again.
    Q_INVOKABLE void refresh();

    // The dialogs of the page; each completes when its dialog has closed.
    Q_INVOKABLE void startCreateWarehouse() { editWarehouse(false); }
    Q_INVOKABLE void startRenameWarehouse() { editWarehouse(true); }
    Q_INVOKABLE void startCreateRack() { createRack(); }
    Q_INVOKABLE void startDeleteWarehouse() { deleteWarehouse(); }
    QCoro::Task<void> editWarehouse(bool rename);
    QCoro::Task<void> createRack();
    QCoro::Task<void> deleteWarehouse();

Q_SIGNALS:
    void reloadCounterChanged();
    void viewChanged();

private:
    void takeLoaded();
    void reload();
    [[nodiscard]] std::vector<const Warehouse*> matchingWarehouses() const;
    [[nodiscard]] std::vector<const Rack*> matchingRacks() const;

    AsyncLoader* m_loader;
    int m_reloadCounter = 0;
    QString m_selectedId;
    QString m_warehouseSearch;
    QString m_rackSearch;
    std::vector<Warehouse> m_warehouses;
};

}  // namespace pelvoran::inventory
