/*
 * Turns a page header's widths, text scale and actions into its layout for QML. The stored inputs
 * are the only state. Every derived property recomputes the whole Result through compute, so they
 * all share the single changed signal. A width or scale setter emits changed only on a real
 * change. Writes to the MEMBER properties go to the fields directly, and Qt emits changed when the
 * value differs.
 */
#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace pelvoran {

// How a page header arranges its title block and actions for the space it has.
class PageHeaderLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY changed)
    Q_PROPERTY(int actionCount MEMBER m_actionCount READ actionCount NOTIFY changed)
    Q_PROPERTY(bool iconActionsOnly MEMBER m_iconActionsOnly READ iconActionsOnly NOTIFY changed)
    Q_PROPERTY(bool hasSubtitle MEMBER m_hasSubtitle READ hasSubtitle NOTIFY changed)
    Q_PROPERTY(bool narrow READ narrow NOTIFY changed)
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(bool showSubtitle READ showSubtitle NOTIFY changed)
    Q_PROPERTY(bool scrollActions READ scrollActions NOTIFY changed)
    Q_PROPERTY(qreal titleSize READ titleSize NOTIFY changed)
public:
    // SingleRow only occurs on a narrow window with one to five icon-only actions.
    enum Mode { SingleRow, Row, Stacked };
    Q_ENUM(Mode)

    struct Result {
        bool narrow = false;
        Mode mode = Row;
        bool showSubtitle = false;
        bool scrollActions = false;  // one horizontally scrolling row instead of a wrapping group
        qreal titleSize = 18;
    };
    // Static and free of object state, so the rules can be checked without a QML object.
    [[nodiscard]] static Result compute(qreal windowWidth, qreal availableWidth, qreal textScale,
                                        int actionCount, bool iconActionsOnly, bool hasSubtitle);

    using QObject::QObject;
    [[nodiscard]] qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal v) { set(m_windowWidth, v); }
    [[nodiscard]] qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal v) { set(m_availableWidth, v); }
    [[nodiscard]] qreal textScale() const { return m_textScale; }
    void setTextScale(qreal v) { set(m_textScale, v); }
    [[nodiscard]] int actionCount() const { return m_actionCount; }
    [[nodiscard]] bool iconActionsOnly() const { return m_iconActionsOnly; }
    [[nodiscard]] bool hasSubtitle() const { return m_hasSubtitle; }

    // Each getter runs compute again. Reading five properties runs it five times, which is cheap
    // because it only compares numbers.
    [[nodiscard]] bool narrow() const { return result().narrow; }
    [[nodiscard]] Mode mode() const { return result().mode; }
    [[nodiscard]] bool showSubtitle() const { return result().showSubtitle; }
    [[nodiscard]] bool scrollActions() const { return result().scrollActions; }
    [[nodiscard]] qreal titleSize() const { return result().titleSize; }

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] Result result() const {
        return compute(m_windowWidth, m_availableWidth, m_textScale, m_actionCount, m_iconActionsOnly,
                       m_hasSubtitle);
    }
    // Shifts both values by 1 before the fuzzy compare, so widths near zero still compare.
    void set(qreal& field, qreal v);

    // With these defaults the header is not narrow, and 1280 ≥ 640 gives Row.
    qreal m_windowWidth = 1280;
    qreal m_availableWidth = 1280;
    qreal m_textScale = 1;
    int m_actionCount = 0;
    bool m_iconActionsOnly = false;
    bool m_hasSubtitle = false;
};

}  // namespace pelvoran
