#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace pelvoran {

// The keyboard's place in a list or grid that takes one Tab stop: arrows, Home, End and the page keys
// move the current row (a grid's Up and Down by a line of `columns`), Enter and Space activate it as a
// tap does. The view positions itself on `current`; rows appearing or going keep it in range.
class ListCursor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged FINAL)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged FINAL)
    Q_PROPERTY(int pageRows READ pageRows WRITE setPageRows NOTIFY pageRowsChanged FINAL)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal NOTIFY horizontalChanged FINAL)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged FINAL)
public:
    using QObject::QObject;

    [[nodiscard]] int count() const { return m_count; }
    void setCount(int count);
    [[nodiscard]] int columns() const { return m_columns; }
    void setColumns(int columns);
    [[nodiscard]] int pageRows() const { return m_pageRows; }
    void setPageRows(int rows);
    // A single row of items (headers, a toolbar of cards): Left and Right move, Up and Down do not.
    [[nodiscard]] bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool horizontal);
    [[nodiscard]] int current() const { return m_current; }
    void setCurrent(int current);

    // The list takes the focus: with no current row yet, the first one the view shows becomes current.
    Q_INVOKABLE void enter(int firstShown);
    // True when the key was the list's (the view then accepts it).
    Q_INVOKABLE bool handleKey(int key, int modifiers);

Q_SIGNALS:
    void countChanged();
    void columnsChanged();
    void pageRowsChanged();
    void horizontalChanged();
    void currentChanged();
    void activated(int index);

private:
    [[nodiscard]] int clamped(int index) const;
    void moveTo(int index);

    int m_count = 0;
    int m_columns = 1;
    int m_pageRows = 10;
    bool m_horizontal = false;
    int m_current = -1;
};

}  // namespace pelvoran
