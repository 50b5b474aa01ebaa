#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pelvoran {

// The layout of the two navigation bars, from the shell's section list: which items each bar and menu
// shows, their sizes at the user's text scale, and where the page strip scrolls to. The item lists do
// not change with the selection, so a choice never rebuilds the button that made it.
class NavigationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each derived value is announced by the inputs it reads, and one read from a width only when it
    // flips, so a width change re-evaluates no list.
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(QString currentKey READ currentKey WRITE setCurrentKey NOTIFY currentKeyChanged)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(bool touch READ touch WRITE setTouch NOTIFY touchChanged)
    // The width given to the top bar and to its page strip.
    Q_PROPERTY(qreal barWidth READ barWidth WRITE setBarWidth NOTIFY barWidthChanged)
    Q_PROPERTY(qreal stripWidth READ stripWidth WRITE setStripWidth NOTIFY stripWidthChanged)
    Q_PROPERTY(bool reduceMotion MEMBER m_reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

    Q_PROPERTY(qreal barHeight READ barHeight NOTIFY barHeightChanged)
    Q_PROPERTY(QVariantList pageButtons READ pageButtons NOTIFY pageButtonsChanged)
    Q_PROPERTY(qreal stripContentWidth READ stripContentWidth NOTIFY pageButtonsChanged)
    Q_PROPERTY(bool showScrollbar READ showScrollbar NOTIFY showScrollbarChanged)
    Q_PROPERTY(bool compactAccount READ compactAccount NOTIFY compactAccountChanged)
    Q_PROPERTY(QVariantList accountEntries READ accountEntries NOTIFY entriesChanged)
    Q_PROPERTY(qreal accountItemHeight READ accountItemHeight NOTIFY touchChanged)
    Q_PROPERTY(qreal accountButtonMinWidth READ accountButtonMinWidth NOTIFY touchChanged)

    Q_PROPERTY(QVariantList mobileItems READ mobileItems NOTIFY entriesChanged)
    Q_PROPERTY(bool menuSelected READ menuSelected NOTIFY currentKeyChanged)
    Q_PROPERTY(qreal mobileItemHeight READ mobileItemHeight NOTIFY textScaleChanged)
    Q_PROPERTY(QVariantList sheetPageEntries READ sheetPageEntries NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList sheetAccountEntries READ sheetAccountEntries NOTIFY entriesChanged)
    Q_PROPERTY(int animationMs READ animationMs NOTIFY reduceMotionChanged)
    Q_PROPERTY(int pillAnimationMs READ pillAnimationMs NOTIFY reduceMotionChanged)
public:
    static const QStringList& accountPageKeys();
    // Width of a page button: its label measured at 11 (scaled), weight 600, rounded up, plus 20; at
    // least 64.
    [[nodiscard]] static qreal pageButtonWidth(const QString& label, qreal textScale);
    // The strip position that centres a button, as far as the strip allows.
    Q_INVOKABLE [[nodiscard]] static qreal centredScroll(qreal buttonX, qreal buttonWidth, qreal stripWidth,
                                                         qreal contentWidth);
    // The platform asks for animations to be turned off.
    [[nodiscard]] static bool systemReducesMotion();

    explicit NavigationModel(QObject* parent = nullptr);

    [[nodiscard]] QVariantList entries() const { return m_entries; }
    void setEntries(const QVariantList& entries);
    [[nodiscard]] QString currentKey() const { return m_currentKey; }
    void setCurrentKey(const QString& key);
    [[nodiscard]] qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    [[nodiscard]] bool touch() const { return m_touch; }
    void setTouch(bool touch);
    [[nodiscard]] qreal barWidth() const { return m_barWidth; }
    void setBarWidth(qreal width);
    [[nodiscard]] qreal stripWidth() const { return m_stripWidth; }
    void setStripWidth(qreal width);
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }

    [[nodiscard]] qreal scaled(qreal size) const { return size * m_textScale; }
    [[nodiscard]] qreal barHeight() const;
    [[nodiscard]] QVariantList pageButtons() const;
    [[nodiscard]] qreal stripContentWidth() const { return m_stripContentWidth; }
    [[nodiscard]] bool showScrollbar() const { return stripContentWidth() > m_stripWidth; }
    [[nodiscard]] bool compactAccount() const { return m_barWidth < 800 || scaled(12) > 16; }
    [[nodiscard]] QVariantList accountEntries() const;
    [[nodiscard]] qreal accountItemHeight() const { return m_touch ? 48 : 36; }
    [[nodiscard]] qreal accountButtonMinWidth() const { return m_touch ? 48 : 40; }

    [[nodiscard]] QVariantList mobileItems() const;
    [[nodiscard]] bool menuSelected() const { return !onMobileBar(entryFor(m_currentKey)); }
    [[nodiscard]] qreal mobileItemHeight() const;
    [[nodiscard]] QVariantList sheetPageEntries() const;
    [[nodiscard]] QVariantList sheetAccountEntries() const;
    [[nodiscard]] int animationMs() const { return m_reduceMotion ? 0 : 180; }
    [[nodiscard]] int pillAnimationMs() const { return m_reduceMotion ? 0 : 160; }

Q_SIGNALS:
    void entriesChanged();
    void currentKeyChanged();
    void textScaleChanged();
    void touchChanged();
    void barWidthChanged();
    void stripWidthChanged();
    void reduceMotionChanged();
    void barHeightChanged();
    void pageButtonsChanged();
    void showScrollbarChanged();
    void compactAccountChanged();

private:
    [[nodiscard]] QVariantMap entryFor(const QString& key) const;
    [[nodiscard]] static bool onMobileBar(const QVariant& entry);
    [[nodiscard]] qreal measuredStripWidth() const;
    // Runs change (which stores an input), then announces the width-dependent values that flipped.
    template <typename Change>
    void updateFlags(Change change);

    QVariantList m_entries;
    QString m_currentKey;
    qreal m_textScale = 1;
    bool m_touch = false;
    qreal m_barWidth = 0;
    qreal m_stripWidth = 0;
    bool m_reduceMotion = false;
    qreal m_stripContentWidth = 0;  // of the page buttons, measured when they change
};

}  // namespace pelvoran
