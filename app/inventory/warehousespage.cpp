/*
 * Implements the warehouses page model: it loads the warehouse list through an AsyncLoader and
 * shows either all warehouses or the racks of one open warehouse. Each view keeps its own search
 * text, and matching uses a Turkish-aware fold. Which view is shown depends only on whether
 * m_selectedId matches a loaded warehouse, and every texts and items getter recomputes from that
 * on each read after viewChanged. Dialogs for creating or renaming a warehouse, creating a rack
 * and deleting a warehouse send journalled writes with one operation id per dialog, and each
 * closing dialog bumps the loader's reload token.
 */
#include "inventory/warehousespage.h"

#include <algorithm>
#include <cmath>

#include "core/forms/dialogs.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"

namespace pelvoran::inventory {

QString foldTurkish(const QString& text) {
    QString folded = text;
    folded.replace(QChar(0x0130), QLatin1Char('i'));  // İ, which plain lower-casing turns into i̇
    folded = folded.toLower();
    // The table holds only lower-case letters because it runs after toLower, which has already
    // turned the capitals into these forms.
    static const std::pair<char16_t, char16_t> kFolds[] = {
        {u'ı', u'i'}, {u'ş', u's'}, {u'ğ', u'g'}, {u'ç', u'c'}, {u'ü', u'u'}, {u'ö', u'o'},
    };
    for (const auto& [from, to] : kFolds) {
        folded.replace(QChar(from), QChar(to));
    }
    return folded.trimmed();
}

// A search of only spaces folds to empty and so matches everything. The text is folded and trimmed
// too, so surrounding spaces in the text never block a match.
bool matchesSearch(const QString& text, const QString& search) {
    const QString needle = foldTurkish(search);
    return needle.isEmpty() || foldTurkish(text).contains(needle);
}

namespace {

// Columns are the whole tiles that fit, clamped to 1..maxColumns, so a width of zero or one
// narrower than a tile still gives one column. Height grows linearly with text scale above 1, and
// a scale at or below 1 keeps the base height.
TileGrid tileGrid(qreal width, qreal textScale, qreal tileWidth, int maxColumns, qreal height,
                  qreal perScale) {
    TileGrid grid;
    grid.columns = std::clamp(static_cast<int>(std::floor(width / tileWidth)), 1, maxColumns);
    grid.tileHeight = height + (textScale > 1 ? perScale * (textScale - 1) : 0);
    return grid;
}

const QString kRackView = QStringLiteral("raf");

// With no session, the load fails with StateError and no request is sent. Otherwise the task
// yields whatever the GET on "warehouses" returns.
QCoro::Task<Json> loadWarehouses(QPointer<SessionController> session) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"warehouses"};
    auto list = session->apiClient().getList(path);
    co_return co_await std::move(list);
}

}  // namespace

// A 340-wide tile allows at most 2 columns. Width 1000 gives floor(2.94) = 2 columns, and text
// scale 2 gives 210 + 140 = 350 in height.
TileGrid warehouseGrid(qreal width, qreal textScale) {
    return tileGrid(width, textScale, 340, 2, 210, 140);
}

// A 230-wide tile allows at most 4 columns. Width 500 gives 2 columns, and text scale 1.5 gives
// 128 + 90 × 0.5 = 173 in height.
TileGrid rackGrid(qreal width, qreal textScale) {
    return tileGrid(width, textScale, 230, 4, 128, 90);
}

// ---- WarehouseDeletion

WarehouseDeletion::WarehouseDeletion(SessionController* session, Warehouse warehouse, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_warehouse(std::move(warehouse)),
      m_operationId(ApiClient::newOperationId()) {}

QString WarehouseDeletion::message() const {
    return QStringLiteral("“") + m_warehouse.name +
           QStringLiteral(
               "” deposu ve kullanılmamış rafları listeden kaldırılacak.\n\n"
               "Stok, satış veya sevk geçmişi olan depolar silinemez. Geçmiş kayıtlar korunur.");
}

// The label has three states: in flight, a first try with no error yet, and a retry after a stored
// error.
QString WarehouseDeletion::confirmLabel() const {
    if (m_deleting) {
        return QStringLiteral("Siliniyor…");
    }
    return m_error.isEmpty() ? QStringLiteral("Evet, sil") : QStringLiteral("Tekrar dene");
}

// Repeated clicks while a request is in flight or after success send nothing.
void WarehouseDeletion::confirm() {
    if (!m_deleting && !m_deleted) {
        confirmDeletion();
    }
}

// The guards repeat here because confirmDeletion is public and can be called without going through
// confirm.
QCoro::Task<void> WarehouseDeletion::confirmDeletion() {
    if (m_deleting || m_deleted || !m_session) {
        co_return;
    }
    // The dialog may destroy this object while the request is pending. self turns null then, and
    // no member is touched after the await.
    QPointer<WarehouseDeletion> self(this);
    // The deleting state and the cleared error are announced before the await, so the label shows
    // the in-flight text while the request runs.
    m_deleting = true;
    m_error.clear();
    Q_EMIT changed();
    const QString method = QStringLiteral("POST");
    const ApiPath path{"warehouses", m_warehouse.id, "delete"};
    Json body = Json::object();
    body["operationId"] = toStd(m_operationId);
    auto request = sendJournalledWrite(this, m_session, method, path, body);
    const Outcome<Json> outcome = co_await std::move(request);
    if (!self) {
        co_return;
    }
    // On success m_deleting stays true as well as m_deleted, so the object stays closed to any
    // further confirm.
    if (afterSaveOf(outcome) == AfterSave::Close) {
        m_deleted = true;
        Q_EMIT closeRequested();
        co_return;
    }
    // On failure the error text is kept and the label changes to the retry text. The same
    // m_operationId goes with the next try.
    m_deleting = false;
    m_error = outcome.errorText();
    Q_EMIT changed();
}

// ---- WarehousesPageModel

WarehousesPageModel::WarehousesPageModel(QObject* parent)
    : PageModel(parent), m_loader(new AsyncLoader(this)) {
    // The lambda reads m_session at each load, so a reload uses the session current at that
    // moment.
    m_loader->setJsonLoader([this] { return loadWarehouses(m_session); });
    connect(m_loader, &AsyncLoader::outcomeChanged, this, &WarehousesPageModel::takeLoaded);
}

// Outcomes without a value, such as loading or a failure, leave the current list as it is.
void WarehousesPageModel::takeLoaded() {
    if (!m_loader->hasValue()) {
        return;
    }
    // m_selectedId is not cleared. If the opened warehouse is gone from the new list,
    // openWarehouse returns null and the list view shows while the id stays set.
    m_warehouses = Warehouse::listFromJson(fromVariant(m_loader->value()));
    Q_EMIT viewChanged();
}

void WarehousesPageModel::setWarehouseSearch(const QString& text) {
    if (m_warehouseSearch != text) {
        m_warehouseSearch = text;
        Q_EMIT viewChanged();
    }
}

void WarehousesPageModel::setRackSearch(const QString& text) {
    if (m_rackSearch != text) {
        m_rackSearch = text;
        Q_EMIT viewChanged();
    }
}

// Writes only the search of the current view, so each view keeps its own text across switches.
void WarehousesPageModel::setSearch(const QString& text) {
    if (rackView()) {
        setRackSearch(text);
    } else {
        setWarehouseSearch(text);
    }
}

bool WarehousesPageModel::canAdjust() const {
    return m_session && m_session->hasPermission(QStringLiteral("stock.adjust"));
}

// The result points into m_warehouses and is only valid until takeLoaded replaces that vector.
const Warehouse* WarehousesPageModel::openWarehouse() const {
    if (m_selectedId.isEmpty()) {
        return nullptr;
    }
    const auto it = std::find_if(m_warehouses.begin(), m_warehouses.end(),
                                 [this](const Warehouse& w) { return w.id == m_selectedId; });
    return it == m_warehouses.end() ? nullptr : &*it;
}

QString WarehousesPageModel::openName() const {
    const Warehouse* open = openWarehouse();
    return open ? open->name : QString();
}

namespace {

// A count the server's figures cannot give (past 64 bits) reads as unknown.
QString glassCountText(const Warehouse& warehouse) {
    // A count of 12 reads "12 cam", and a missing count reads "— cam".
    const std::optional<qint64> count = warehouse.glassCount();
    return (count ? QString::number(*count) : QStringLiteral("—")) + QStringLiteral(" cam");
}

}  // namespace

QString WarehousesPageModel::title() const {
    return rackView() ? openName() : QStringLiteral("Depo ve Raflar");
}

QString WarehousesPageModel::subtitle() const {
    const Warehouse* open = openWarehouse();
    if (!open) {
        return QStringLiteral("Depoyu seç, raflarını görüntüle.");
    }
    // For example, 3 racks and 40 glass read "3 raf · 40 cam".
    return QString::number(open->racks.size()) + QStringLiteral(" raf · ") + glassCountText(*open);
}

QString WarehousesPageModel::searchHint() const {
    return rackView() ? QStringLiteral("Raf kodu ara...") : QStringLiteral("Depo ara...");
}

std::vector<const Warehouse*> WarehousesPageModel::matchingWarehouses() const {
    std::vector<const Warehouse*> list;
    for (const Warehouse& w : m_warehouses) {
        if (matchesSearch(w.name, m_warehouseSearch)) {
            list.push_back(&w);
        }
    }
    return list;
}

// Empty when no warehouse is open. Racks are matched by code, not by name.
std::vector<const Rack*> WarehousesPageModel::matchingRacks() const {
    std::vector<const Rack*> list;
    if (const Warehouse* open = openWarehouse()) {
        for (const Rack& r : open->racks) {
            if (matchesSearch(r.code, m_rackSearch)) {
                list.push_back(&r);
            }
        }
    }
    return list;
}

// The warehouse view counts every warehouse and every rack and ignores the warehouse search, while
// the rack view counts only matching racks. For example, warehouses with 3 and 4 racks read "2
// depo · 7 raf".
QString WarehousesPageModel::countLine() const {
    if (rackView()) {
        return QString::number(matchingRacks().size()) + QStringLiteral(" raf");
    }
    size_t racks = 0;
    for (const Warehouse& w : m_warehouses) {
        racks += w.racks.size();
    }
    return QString::number(m_warehouses.size()) + QStringLiteral(" depo · ") + QString::number(racks) +
           QStringLiteral(" raf");
}

QVariantList WarehousesPageModel::items() const {
    QVariantList list;
    if (rackView()) {
        for (const Rack* r : matchingRacks()) {
            // Zero stock both adds the empty-rack suffix, as in "0 cam · Boş raf", and sets
            // "empty" to true.
            const qint64 stock = r->stockQuantity;
            list.append(QVariantMap{
                {QStringLiteral("id"), r->id},
                {QStringLiteral("code"), r->code},
                {QStringLiteral("stockLine"), QString::number(stock) + QStringLiteral(" cam") +
                                                  (stock == 0 ? QStringLiteral(" · Boş raf") : QString())},
                {QStringLiteral("empty"), stock == 0},
            });
        }
        return list;
    }
    for (const Warehouse* w : matchingWarehouses()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), w->id},
            {QStringLiteral("name"), w->name},
            {QStringLiteral("rackLine"), QString::number(w->racks.size()) + QStringLiteral(" raf")},
            {QStringLiteral("glassLine"), glassCountText(*w)},
        });
    }
    return list;
}

QString WarehousesPageModel::emptyText() const {
    const bool view = rackView();
    // The search is folded first so that, just as in matchesSearch, a search of only spaces counts
    // as no search.
    if (!foldTurkish(search()).isEmpty()) {
        return QStringLiteral("Aramanızla eşleşen ") + (view ? kRackView : QStringLiteral("depo")) +
               QStringLiteral(" bulunamadı.");
    }
    return view ? QStringLiteral("Bu depoya henüz raf eklenmedi.")
                : QStringLiteral("Henüz depo yok. Yeni Depo ile ilk deponuzu ekleyin.");
}

QString WarehousesPageModel::listKey() const {
    const Warehouse* open = openWarehouse();
    // This gives "depots-all" for the list view and "depots-" plus the id when a warehouse is
    // open.
    return QStringLiteral("depots-") + (open ? open->id : QStringLiteral("all"));
}

// Each helper fills one field, so the other argument is fixed: scale 1 here, and width 0 for the
// height.
int WarehousesPageModel::columnsFor(qreal width, bool racks) {
    return (racks ? rackGrid(width, 1) : warehouseGrid(width, 1)).columns;
}

qreal WarehousesPageModel::tileHeightFor(qreal textScale, bool racks) {
    return (racks ? rackGrid(0, textScale) : warehouseGrid(0, textScale)).tileHeight;
}

// The id is not checked. An unknown id leaves the list view showing, and the rack search is
// cleared so the next warehouse opens unfiltered.
void WarehousesPageModel::openWarehouseById(const QString& id) {
    m_selectedId = id;
    m_rackSearch.clear();
    Q_EMIT viewChanged();
}

bool WarehousesPageModel::back() {
    if (!rackView()) {
        return false;
    }
    m_selectedId.clear();
    m_rackSearch.clear();
    Q_EMIT viewChanged();
    return true;
}

// refresh retries the current load. reload changes the reload token and announces the new counter.
void WarehousesPageModel::refresh() {
    m_loader->retry();
}

void WarehousesPageModel::reload() {
    ++m_reloadCounter;
    m_loader->setReloadToken(m_reloadCounter);
    Q_EMIT reloadCounterChanged();
}

namespace {

// Form values are copied next to operationId. A renamed id selects PATCH on "warehouses/<id>";
// otherwise the request is a POST on "warehouses".
QCoro::Task<void> saveWarehouse(QPointer<QObject> context, QPointer<SessionController> session,
                                QString operationId, std::optional<QString> renamedId, Json values) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    for (auto it = values.begin(); it != values.end(); ++it) {
        body[it.key()] = it.value();
    }
    const QString method = renamedId ? QStringLiteral("PATCH") : QStringLiteral("POST");
    const ApiPath path = renamedId ? ApiPath{"warehouses", *renamedId} : ApiPath{"warehouses"};
    auto request = journalledWrite(context, session, method, path, body);
    co_await std::move(request);
}

// Only "code" is taken from the form, defaulting to an empty string when absent, together with the
// owning warehouse id.
QCoro::Task<void> saveRack(QPointer<QObject> context, QPointer<SessionController> session,
                           QString operationId, QString warehouseId, Json values) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["warehouseId"] = toStd(warehouseId);
    body["code"] = values.value("code", std::string());
    const QString method = QStringLiteral("POST");
    const ApiPath path{"racks"};
    auto request = journalledWrite(context, session, method, path, body);
    co_await std::move(request);
}

}  // namespace

// Renaming needs an open warehouse and creating does not. Neither proceeds without a session.
QCoro::Task<void> WarehousesPageModel::editWarehouse(bool rename) {
    const Warehouse* open = openWarehouse();
    if (!m_session || (rename && !open)) {
        co_return;
    }
    QPointer<WarehousesPageModel> self(this);
    // One identifier for this opening of the form; each save sends what the form holds then.
    const QString operationId = ApiClient::newOperationId();
    RecordFormOptions options;
    std::optional<QString> renamedId;
    if (rename) {
        renamedId = open->id;
        options.title = QStringLiteral("Depo adını değiştir");
        options.labels = {{QStringLiteral("name"), QStringLiteral("Yeni ad · ") + open->name}};
    } else {
        options.title = QStringLiteral("Depo oluştur");
        options.labels = {{QStringLiteral("name"), QStringLiteral("Depo adı (ör. Büyük Ambar)")}};
    }
    // The lambda captures QPointer copies and the id, not the open pointer, because a reload can
    // replace m_warehouses while the dialog is open.
    options.onSave = [context = QPointer<QObject>(this), session = m_session, operationId,
                      renamedId](Json values) {
        return saveWarehouse(context, session, operationId, renamedId, std::move(values));
    };
    auto shown = showRecordFormDialog(this, std::move(options));
    // attempt absorbs a dialog failure. The reload then runs however the dialog closed, saved or
    // not, as long as the page still exists.
    auto shownAttempt = attempt(std::move(shown));
    (void)co_await std::move(shownAttempt);
    if (self) {
        self->reload();
    }
}

QCoro::Task<void> WarehousesPageModel::createRack() {
    const Warehouse* open = openWarehouse();
    if (!m_session || !open) {
        co_return;
    }
    QPointer<WarehousesPageModel> self(this);
    const QString operationId = ApiClient::newOperationId();
    RecordFormOptions options;
    options.title = open->name + QStringLiteral(" · Raf oluştur");
    options.labels = {{QStringLiteral("code"), QStringLiteral("Raf kodu (ör. AYZ2)")}};
    // The warehouse id is copied now, because open can dangle once a reload replaces the list.
    options.onSave = [context = QPointer<QObject>(this), session = m_session, operationId,
                      id = open->id](Json values) {
        return saveRack(context, session, operationId, id, std::move(values));
    };
    auto shown = showRecordFormDialog(this, std::move(options));
    auto shownAttempt = attempt(std::move(shown));
    (void)co_await std::move(shownAttempt);
    if (self) {
        self->reload();
    }
}

QCoro::Task<void> WarehousesPageModel::deleteWarehouse() {
    const Warehouse* open = openWarehouse();
    if (!m_session || !open) {
        co_return;
    }
    QPointer<WarehousesPageModel> self(this);
    // The deletion gets its own copy of the warehouse and is parented to the page. The predicate
    // reports whether the closed dialog actually deleted.
    auto* deletion = new WarehouseDeletion(m_session, *open, this);
    auto shown =
        runModelDialog(this, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/WarehouseDeleteDialog.qml")),
                       QStringLiteral("deletion"), deletion,
                       [](const WarehouseDeletion& closed) { return closed.deleted(); });
    auto closing = attempt(std::move(shown));
    const Outcome<bool> deleted = co_await std::move(closing);
    // A dialog that could not be made leaves the page as it was.
    if (!self || !deleted.ok() || !deleted.value()) {
        co_return;
    }
    // Clearing the selection and both searches returns the page to an unfiltered list view before
    // the reload.
    m_selectedId.clear();
    m_warehouseSearch.clear();
    m_rackSearch.clear();
    Q_EMIT viewChanged();
    reload();
}

}  // namespace pelvoran::inventory
