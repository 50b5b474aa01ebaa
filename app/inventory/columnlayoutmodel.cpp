/*
 * Owns the catalogue's live ColumnLayout. It loads the layout once through the injected Reader and
 * saves it through the Writer, with writes queued on m_saves. Every change emits changed(), and
 * VisibleColumnsModel answers that by either resetting its rows or refreshing widths in place.
 * m_revision counts user changes, so a load that finishes after such a change is discarded.
 * dispose() makes later loads, applied edits and failure reports do nothing.
 */
#include "inventory/columnlayoutmodel.h"

#include <QPointer>
#include <cmath>

namespace pelvoran::inventory {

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

QCoro::Task<void> ColumnLayoutModel::loadColumnLayout() {
    // The revision is captured before the read so that a user change made during the await can be
    // detected.
    const int revision = m_revision;
    if (!m_reader) {
        co_return;
    }
    // QPointer notices if the model is destroyed while the coroutine is suspended, and it is
    // checked before any member is touched.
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
    // A rejected text keeps the current layout.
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
    // The revision is bumped so that a pending load cannot overwrite a drag in progress. This call
    // does not save.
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
    // A failure is reported only while the model is alive and not disposed, and only when a
    // callback was given.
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
    // The step goes onto the model's save chain; awaiting it resumes once this write has finished.
    auto queued = m_saves.run<void>(std::move(step));
    co_await std::move(queued);
}

void ColumnLayoutModel::save() {
    // The returned task is not awaited. QCoro tasks start running at once, so the write is queued
    // before this returns.
    saveColumnLayout();
}

ColumnLayoutEditor* ColumnLayoutModel::createEditor() {
    // The editor is parented to this model and works on a copy, so dialog edits leave m_layout
    // untouched until applyEdits.
    return new ColumnLayoutEditor(m_layout, this);
}

void ColumnLayoutModel::applyEdits(ColumnLayoutEditor* editor) {
    if (editor) {
        // The editor's working layout is copied into the coroutine parameter.
        applyEditsAndSave(editor->working());
    }
}

QCoro::Task<void> ColumnLayoutModel::applyEditsAndSave(ColumnLayout edited) {
    // After dispose(), applied edits are dropped: no change, no signal, no save.
    if (m_disposed) {
        co_return;
    }
    // The revision is bumped so that an in-flight load cannot replace the applied edits.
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
    // A different key list, meaning a different shown set or order, resets the rows. Otherwise
    // only WidthRole is signalled, so existing delegates stay in place.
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
            // The width is read live from the owner, so it can change without m_keys changing.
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

}  // namespace pelvoran::inventory
