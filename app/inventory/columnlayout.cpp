#include "inventory/columnlayout.h"

#include <QSet>
#include <cmath>

#include "core/net/json.h"

namespace pelvoran::inventory {

const std::vector<CatalogColumn>& catalogColumns() {
    static const std::vector<CatalogColumn> kColumns = {
        {QStringLiteral("olimpiaCode"), QStringLiteral("Olimpia kod"), 112, true, false},
        {QStringLiteral("euroCode"), QStringLiteral("Euro kod"), 110, false, false},
        {QStringLiteral("description"), QStringLiteral("Stok adı"), 300, true, false},
        {QStringLiteral("uy"), QStringLiteral("ÜY"), 46, false, false},
        {QStringLiteral("position"), QStringLiteral("Konum"), 160, false, false},
        {QStringLiteral("model"), QStringLiteral("Model"), 100, false, false},
        {QStringLiteral("features"), QStringLiteral("Özellik"), 130, false, false},
        {QStringLiteral("hole"), QStringLiteral("Delik"), 62, false, false},
        {QStringLiteral("thickness"), QStringLiteral("MM"), 60, false, false},
        {QStringLiteral("size"), QStringLiteral("Ebat"), 118, false, false},
        {QStringLiteral("white"), QStringLiteral("Beyaz"), 126, false, true},
        {QStringLiteral("tinted"), QStringLiteral("Renkli"), 126, false, true},
        {QStringLiteral("twoTone"), QStringLiteral("Çift renk"), 126, false, true},
        {QStringLiteral("dark"), QStringLiteral("K.Yeşil K.Gri"), 140, false, true},
    };
    return kColumns;
}

const CatalogColumn* catalogColumn(const QString& key) {
    for (const auto& c : catalogColumns()) {
        if (c.key == key) {
            return &c;
        }
    }
    return nullptr;
}

double clampColumnWidth(double width) {
    return std::clamp(width, 0.0, kMaxColumnWidth);
}

ColumnLayout ColumnLayout::defaults() {
    ColumnLayout layout;
    for (const auto& c : catalogColumns()) {
        layout.visible.append(c.key);
        layout.order.append(c.key);
        layout.widths.insert(c.key, c.defaultWidth);
    }
    return layout;
}

QString ColumnLayout::storedText() const {
    Json stored = Json::object();
    stored["visible"] = Json::array();
    for (const auto& key : visible) {
        stored["visible"].push_back(toStd(key));
    }
    stored["order"] = Json::array();
    for (const auto& key : order) {
        stored["order"].push_back(toStd(key));
    }
    stored["widths"] = Json::object();
    for (const auto& key : order) {
        const double w = widths.value(key);
        if (w == std::floor(w) && std::abs(w) < 1e15) {
            stored["widths"][toStd(key)] = static_cast<qint64>(w);
        } else {
            stored["widths"][toStd(key)] = w;
        }
    }
    return compactJson(stored);
}

namespace {

// Known keys of a stored list, without repeats; nothing when the list is not all texts.
std::optional<QStringList> knownKeys(const Json& list) {
    if (!list.is_array()) {
        return std::nullopt;
    }
    QStringList keys;
    for (const auto& entry : list) {
        if (!entry.is_string()) {
            return std::nullopt;
        }
        const QString key = fromStd(entry.get<std::string>());
        if (catalogColumn(key) && !keys.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

}  // namespace

std::optional<ColumnLayout> ColumnLayout::fromStoredText(const QString& text) {
    auto parsed = parseJson(text.toUtf8());
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const Json& stored = *parsed;
    QStringList storedOrder;
    if (stored.contains("order")) {
        auto keys = knownKeys(stored["order"]);
        if (!keys) {
            return std::nullopt;
        }
        storedOrder = *keys;
    }
    std::optional<QStringList> storedVisible;
    if (stored.contains("visible")) {
        storedVisible = knownKeys(stored["visible"]);
        if (!storedVisible) {
            return std::nullopt;
        }
    }
    const Json* storedWidths = nullptr;
    if (stored.contains("widths")) {
        if (!stored["widths"].is_object()) {
            return std::nullopt;
        }
        storedWidths = &stored["widths"];
    }

    ColumnLayout layout;
    layout.order = storedOrder;
    for (const auto& c : catalogColumns()) {
        if (!storedOrder.contains(c.key)) {
            layout.order.append(c.key);
        }
    }
    if (storedVisible) {
        layout.visible = *storedVisible;
    } else {
        for (const auto& c : catalogColumns()) {
            layout.visible.append(c.key);
        }
    }
    for (const auto& c : catalogColumns()) {
        // A column the stored layout does not know is shown, at the end of the order.
        if ((c.alwaysVisible || !storedOrder.contains(c.key)) && !layout.visible.contains(c.key)) {
            layout.visible.append(c.key);
        }
    }
    for (const auto& c : catalogColumns()) {
        double width = c.defaultWidth;
        if (storedWidths) {
            auto it = storedWidths->find(toStd(c.key));
            if (it != storedWidths->end() && it->is_number() && std::isfinite(it->get<double>())) {
                width = clampColumnWidth(it->get<double>());
            }
        }
        layout.widths.insert(c.key, width);
    }
    return layout;
}

QStringList ColumnLayout::visibleKeys() const {
    QStringList keys;
    for (const auto& key : order) {
        if (visible.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

ColumnLayoutModel::ColumnLayoutModel(Reader reader, Writer writer, std::function<void()> onSaveFailed,
                                     QObject* parent)
    : QObject(parent),
      m_reader(std::move(reader)),
      m_writer(std::move(writer)),
      m_onSaveFailed(std::move(onSaveFailed)),
      m_columns(new VisibleColumnsModel(this)) {}

std::vector<const CatalogColumn*> ColumnLayoutModel::visibleDefinitions() const {
    std::vector<const CatalogColumn*> result;
    for (const auto& key : m_layout.visibleKeys()) {
        result.push_back(catalogColumn(key));
    }
    return result;
}

QVariantList ColumnLayoutModel::visibleColumns() const {
    QVariantList list;
    for (const CatalogColumn* c : visibleDefinitions()) {
        list.append(QVariantMap{{QStringLiteral("key"), c->key},
                                {QStringLiteral("label"), c->label},
                                {QStringLiteral("width"), m_layout.widths.value(c->key)},
                                {QStringLiteral("defaultWidth"), c->defaultWidth},
                                {QStringLiteral("price"), c->price}});
    }
    return list;
}

double ColumnLayoutModel::totalWidth() const {
    double sum = 0;
    for (const CatalogColumn* c : visibleDefinitions()) {
        sum += m_layout.widths.value(c->key);
    }
    return sum;
}

QCoro::Task<void> ColumnLayoutModel::loadColumnLayout() {
    const int revision = m_revision;
    if (!m_reader) {
        co_return;
    }
    QPointer<ColumnLayoutModel> self(this);
    std::optional<QString> text;
    try {
        Reader reader = m_reader;
        auto read = reader();
        text = co_await std::move(read);
    } catch (...) {
        co_return;  // an unreadable store leaves the defaults, silently
    }
    // The user's change during the read wins.
    if (!self || m_disposed || m_revision != revision || !text) {
        co_return;
    }
    auto layout = ColumnLayout::fromStoredText(*text);
    if (!layout) {
        co_return;
    }
    m_layout = std::move(*layout);
    Q_EMIT changed();
}

void ColumnLayoutModel::setColumnWidth(const QString& key, double width) {
    if (!m_layout.widths.contains(key) || !std::isfinite(width)) {
        return;
    }
    ++m_revision;
    m_layout.widths.insert(key, clampColumnWidth(width));
    Q_EMIT changed();
}

namespace {

// One queued write; a failure is reported (while the model lives) and never breaks the chain.
QCoro::Task<void> writeLayout(ColumnLayoutModel::Writer writer, QString text,
                              QPointer<ColumnLayoutModel> model, std::function<void()> onFailed) {
    if (!writer) {
        co_return;
    }
    bool failed = false;
    try {
        auto write = writer(std::move(text));
        co_await std::move(write);
    } catch (...) {
        failed = true;
    }
    if (failed && model && !model->disposed() && onFailed) {
        onFailed();
    }
}

}  // namespace

QCoro::Task<void> ColumnLayoutModel::saveColumnLayout() {
    // The text is made at the call, so the last save called decides what is stored.
    std::function<QCoro::Task<void>()> step = [writer = m_writer, text = m_layout.storedText(),
                                               model = QPointer<ColumnLayoutModel>(this),
                                               onFailed = m_onSaveFailed] {
        return writeLayout(writer, text, model, onFailed);
    };
    auto queued = m_saves.run<void>(std::move(step));
    co_await std::move(queued);
}

void ColumnLayoutModel::save() {
    saveColumnLayout();
}

ColumnLayoutEditor* ColumnLayoutModel::createEditor() {
    return new ColumnLayoutEditor(m_layout, this);
}

void ColumnLayoutModel::applyEdits(ColumnLayoutEditor* editor) {
    if (editor) {
        applyEditsAndSave(editor->working());
    }
}

QCoro::Task<void> ColumnLayoutModel::applyEditsAndSave(ColumnLayout edited) {
    if (m_disposed) {
        co_return;
    }
    ++m_revision;
    m_layout = std::move(edited);
    Q_EMIT changed();
    auto save = saveColumnLayout();
    co_await std::move(save);
}

void ColumnLayoutModel::dispose() {
    m_disposed = true;
}

VisibleColumnsModel::VisibleColumnsModel(ColumnLayoutModel* layout)
    : QAbstractListModel(layout), m_layout(layout), m_keys(layout->layout().visibleKeys()) {
    connect(layout, &ColumnLayoutModel::changed, this, &VisibleColumnsModel::sync);
}

void VisibleColumnsModel::sync() {
    const QStringList keys = m_layout->layout().visibleKeys();
    if (keys != m_keys) {
        beginResetModel();
        m_keys = keys;
        endResetModel();
    } else if (!m_keys.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_keys.size()) - 1), {WidthRole});
    }
}

int VisibleColumnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

QVariant VisibleColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_keys.size()) {
        return {};
    }
    const CatalogColumn* c = catalogColumn(m_keys.at(index.row()));
    switch (role) {
        case KeyRole:
            return c->key;
        case LabelRole:
            return c->label;
        case WidthRole:
            return m_layout->width(c->key);
        case DefaultWidthRole:
            return c->defaultWidth;
        case PriceRole:
            return c->price;
        default:
            return {};
    }
}

QHash<int, QByteArray> VisibleColumnsModel::roleNames() const {
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {WidthRole, "columnWidth"},
            {DefaultWidthRole, "defaultWidth"},
            {PriceRole, "price"}};
}

ColumnLayoutEditor::ColumnLayoutEditor(ColumnLayout layout, QObject* parent)
    : QAbstractListModel(parent), m_working(std::move(layout)) {}

int ColumnLayoutEditor::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_working.order.size());
}

QVariant ColumnLayoutEditor::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_working.order.size()) {
        return {};
    }
    const QString key = m_working.order.at(index.row());
    const CatalogColumn* c = catalogColumn(key);
    const double width = clampColumnWidth(m_working.widths.value(key));
    switch (role) {
        case KeyRole:
            return key;
        case LabelRole:
            return c ? c->label : key;
        case ShownRole:
            return m_working.visible.contains(key);
        case AlwaysVisibleRole:
            return c && c->alwaysVisible;
        case WidthRole:
            return width;
        case FieldKeyRole:
            return widthFieldKey(key, m_working.widths.value(key));
        case FieldTextRole:
            return QString::number(std::llround(width));
        case WidthLabelRole:
            return QString::number(std::llround(width)) + QStringLiteral(" px");
        default:
            return {};
    }
}

QHash<int, QByteArray> ColumnLayoutEditor::roleNames() const {
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {ShownRole, "shown"},
            {AlwaysVisibleRole, "alwaysVisible"},
            {WidthRole, "columnWidth"},
            {FieldKeyRole, "fieldKey"},
            {FieldTextRole, "fieldText"},
            {WidthLabelRole, "widthLabel"}};
}

void ColumnLayoutEditor::move(int from, int to) {
    const int n = static_cast<int>(m_working.order.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        return;
    }
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_working.order.move(from, to);
    endMoveRows();
}

void ColumnLayoutEditor::setShown(const QString& key, bool shown) {
    const CatalogColumn* c = catalogColumn(key);
    if (!c || (c->alwaysVisible && !shown)) {
        return;
    }
    if (shown && !m_working.visible.contains(key)) {
        m_working.visible.append(key);
    } else if (!shown) {
        m_working.visible.removeAll(key);
    }
    entryChanged(key);
}

void ColumnLayoutEditor::setWidth(const QString& key, double width) {
    if (!m_working.widths.contains(key) || !std::isfinite(width)) {
        return;
    }
    m_working.widths.insert(key, clampColumnWidth(width));
    entryChanged(key);
}

void ColumnLayoutEditor::setWidthText(const QString& key, const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || !m_working.widths.contains(key) || value < 0 || value > kMaxColumnWidth) {
        return;
    }
    m_working.widths.insert(key, value);
}

void ColumnLayoutEditor::compactSizes() {
    for (const auto& c : catalogColumns()) {
        m_working.widths.insert(c.key, c.defaultWidth);
    }
    if (!m_working.order.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_working.order.size()) - 1));
    }
}

void ColumnLayoutEditor::restoreDefaults() {
    beginResetModel();
    m_working = ColumnLayout::defaults();
    endResetModel();
}

QString ColumnLayoutEditor::widthFieldKey(const QString& key, double width) {
    QString number;
    if (width == std::floor(width) && std::abs(width) < 1e15) {
        number = QString::number(static_cast<qint64>(width)) + QStringLiteral(".0");
    } else {
        number = QString::number(width, 'g', 17);
    }
    return QStringLiteral("column-width-") + key + QStringLiteral("-") + number;
}

void ColumnLayoutEditor::entryChanged(const QString& key) {
    const auto row = m_working.order.indexOf(key);
    if (row >= 0) {
        Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
    }
}

QValidator::State ColumnWidthValidator::validate(QString& input, int& /*pos*/) const {
    if (input.isEmpty()) {
        return Acceptable;
    }
    for (QChar ch : input) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return Invalid;
        }
    }
    bool ok = false;
    const qint64 value = input.toLongLong(&ok);
    return ok && value <= kMaxColumnWidth ? Acceptable : Invalid;
}

void ColumnResizeGesture::begin(double width) {
    m_dragWidth = width;
    m_dragging = true;
    Q_EMIT draggingChanged();
}

double ColumnResizeGesture::update(double dx) {
    m_dragWidth = clampColumnWidth(m_dragWidth + dx);
    return m_dragWidth;
}

void ColumnResizeGesture::end() {
    if (m_dragging) {
        m_dragging = false;
        Q_EMIT draggingChanged();
    }
}

}  // namespace pelvoran::inventory
