#pragma once
#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace pelvoran {

// A row that wraps as Flow does, with one gap between the items of a line and another between lines
// (Flow has one spacing for both). Its implicit size is what its shown children take.
class WrapRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal columnGap READ columnGap WRITE setColumnGap NOTIFY gapsChanged FINAL)
    Q_PROPERTY(qreal rowGap READ rowGap WRITE setRowGap NOTIFY gapsChanged FINAL)
public:
    explicit WrapRow(QQuickItem* parent = nullptr);

    [[nodiscard]] qreal columnGap() const { return m_columnGap; }
    void setColumnGap(qreal gap);
    [[nodiscard]] qreal rowGap() const { return m_rowGap; }
    void setRowGap(qreal gap);

Q_SIGNALS:
    void gapsChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void place();
    qreal m_columnGap = 0;
    qreal m_rowGap = 0;
};

}  // namespace pelvoran
