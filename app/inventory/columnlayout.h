#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/net/serialchain.h"

namespace pelvoran::inventory {

// One of the catalogue sheet's fixed columns; the keys are also the catalogue's sort keys.
struct CatalogColumn {
    QString key;
    QString label;
    double defaultWidth;
    bool alwaysVisible;
    bool price;
};

[[nodiscard]] const std::vector<CatalogColumn>& catalogColumns();
[[nodiscard]] const CatalogColumn* catalogColumn(const QString& key);

inline constexpr double kMaxColumnWidth = 2000;
[[nodiscard]] double clampColumnWidth(double width);

// Which columns show, in which order, how wide. order always holds the 14 keys once, widths all 14.
struct ColumnLayout {
    QStringList visible;  // a set; its order carries no meaning
    QStringList order;
    QHash<QString, double> widths;

    [[nodiscard]] static ColumnLayout defaults();
    // The stored form: {"visible": [...], "order": [...], "widths": {...}} as compact JSON.
    [[nodiscard]] QString storedText() const;
    // A stored text read tolerantly; nothing when it must be ignored as a whole.
    [[nodiscard]] static std::optional<ColumnLayout> fromStoredText(const QString& text);
    [[nodiscard]] QStringList visibleKeys() const;
    bool operator==(const ColumnLayout&) const = default;
};

class ColumnLayoutEditor;
class ColumnLayoutModel;

// The shown columns for the header: a width change updates its rows in place (a drag in progress
// keeps its handle); only a change of which columns show, or their order, rebuilds them.
class VisibleColumnsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the column layout")
public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, WidthRole, DefaultWidthRole, PriceRole };
    explicit VisibleColumnsModel(ColumnLayoutModel* layout);
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();
    ColumnLayoutModel* m_layout;
    QStringList m_keys;
};

// The catalogue's column arrangement: loaded once from protected storage, saved on its own chain
// after every change the user finishes (a dialog applied, a column edge released or reset).
class ColumnLayoutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue page")
    Q_PROPERTY(QVariantList visibleColumns READ visibleColumns NOTIFY changed)
    Q_PROPERTY(double totalWidth READ totalWidth NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(pelvoran::inventory::VisibleColumnsModel* columns READ columns CONSTANT)
public:
    using Reader = std::function<QCoro::Task<std::optional<QString>>()>;
    using Writer = std::function<QCoro::Task<void>(QString text)>;

    explicit ColumnLayoutModel(Reader reader = nullptr, Writer writer = nullptr,
                               std::function<void()> onSaveFailed = nullptr, QObject* parent = nullptr);

    [[nodiscard]] const ColumnLayout& layout() const { return m_layout; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool disposed() const { return m_disposed; }
    // The shown columns in display order.
    [[nodiscard]] std::vector<const CatalogColumn*> visibleDefinitions() const;
    [[nodiscard]] QVariantList visibleColumns() const;
    [[nodiscard]] double totalWidth() const;
    [[nodiscard]] VisibleColumnsModel* columns() const { return m_columns; }
    Q_INVOKABLE [[nodiscard]] double width(const QString& key) const { return m_layout.widths.value(key); }

    // Reads and applies the stored layout, unless the user changed something meanwhile. Never fails.
    QCoro::Task<void> loadColumnLayout();
    // Changes one width in memory only (a drag in progress).
    Q_INVOKABLE void setColumnWidth(const QString& key, double width);
    // Queues a write of the layout as it is now.
    QCoro::Task<void> saveColumnLayout();
    Q_INVOKABLE void save();

    // Working copies for the column dialog; applyEdits takes them and saves.
    Q_INVOKABLE pelvoran::inventory::ColumnLayoutEditor* createEditor();
    Q_INVOKABLE void applyEdits(pelvoran::inventory::ColumnLayoutEditor* editor);
    QCoro::Task<void> applyEditsAndSave(ColumnLayout edited);

    void dispose();

Q_SIGNALS:
    void changed();

private:
    Reader m_reader;
    Writer m_writer;
    std::function<void()> m_onSaveFailed;
    ColumnLayout m_layout = ColumnLayout::defaults();
    int m_revision = 0;
    bool m_disposed = false;
    SerialChain m_saves;
    VisibleColumnsModel* m_columns;
};

// The column dialog's working state: one entry per key of the working order.
class ColumnLayoutEditor : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the column layout")
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        ShownRole,
        AlwaysVisibleRole,
        WidthRole,
        FieldKeyRole,
        FieldTextRole,
        WidthLabelRole
    };

    explicit ColumnLayoutEditor(ColumnLayout layout, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const ColumnLayout& working() const { return m_working; }

    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void setShown(const QString& key, bool shown);
    // From the slider: redraws the entry, so its number field starts over.
    Q_INVOKABLE void setWidth(const QString& key, double width);
    // From the number field: digits only, at most 2000; takes the width without redrawing.
    Q_INVOKABLE void setWidthText(const QString& key, const QString& text);
    Q_INVOKABLE void compactSizes();
    Q_INVOKABLE void restoreDefaults();

    // "column-width-" + key + "-" + the width with at least one decimal digit (112 → "112.0").
    [[nodiscard]] static QString widthFieldKey(const QString& key, double width);

private:
    void entryChanged(const QString& key);
    ColumnLayout m_working;
};

// The column dialog's width field: digits only and at most 2000; an empty field is allowed.
class ColumnWidthValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The drag on a column edge: the width follows the pointer, kept within 0 to 2000 at every step.
class ColumnResizeGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
public:
    using QObject::QObject;
    [[nodiscard]] bool dragging() const { return m_dragging; }
    Q_INVOKABLE void begin(double width);
    // Adds the horizontal movement since the last update; returns the new drag width.
    Q_INVOKABLE double update(double dx);
    Q_INVOKABLE void end();
    [[nodiscard]] double dragWidth() const { return m_dragWidth; }
Q_SIGNALS:
    void draggingChanged();

private:
    bool m_dragging = false;
    double m_dragWidth = 0;
};

}  // namespace pelvoran::inventory
