/*
 * Works out the layout of the top bar, the mobile bar and its menu sheet from the entry list.
 * Entries whose key is one of accountPageKeys go to the account group, and the rest become page
 * buttons whose widths are measured from their labels. The sum of those widths is cached in
 * m_stripContentWidth each time the entries or the text scale change. Setters run through
 * updateFlags, so showScrollbar and compactAccount are announced only when their value flips. The
 * mobile lists split entries by their onMobileBar flag.
 */
#include "core/shell/navigation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

#include "core/shell/workspaceshell.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace pelvoran {
namespace {
// An entry that is not a map, or has no "key", gives an empty string, which matches no account
// key.
QString keyOf(const QVariant& entry) {
    return entry.toMap().value(QStringLiteral("key")).toString();
}
}  // namespace

// The order here is the order accountEntries returns, whatever order the entries come in.
const QStringList& NavigationModel::accountPageKeys() {
    static const QStringList keys = {QStringLiteral("settings"), QStringLiteral("users"),
                                     QStringLiteral("devices"), QStringLiteral("sync")};
    return keys;
}

// Example: at scale 1 the pixel size is 11, and a label measuring 37.3 rounds up to 38, plus 20
// gives 58, raised to 64. A scale of 0.04 gives qRound(0.44) = 0, which is held at 1.
qreal NavigationModel::pageButtonWidth(const QString& label, qreal textScale) {
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(std::max(1, qRound(11 * textScale)));
    // Every label at the selected weight, so widths stay when the selection moves.
    font.setWeight(QFont::DemiBold);
    const qreal measured = std::ceil(QFontMetricsF(font).horizontalAdvance(label));
    return std::max<qreal>(64, measured + 20);
}

// Example: a button at x 500 that is 80 wide, in a 300 strip with 1000 of content, targets 240,
// inside 0..700. When the content is narrower than the strip, maxScroll is 0, so the result is 0.
qreal NavigationModel::centredScroll(qreal buttonX, qreal buttonWidth, qreal stripWidth, qreal contentWidth) {
    const qreal maxScroll = std::max<qreal>(0, contentWidth - stripWidth);
    const qreal target = buttonX + buttonWidth / 2 - stripWidth / 2;
    return std::clamp<qreal>(target, 0, maxScroll);
}

// The value is read once, at construction, and reduceMotionChanged is never emitted here. A failed
// call, or any other platform, reports false.
bool NavigationModel::systemReducesMotion() {
#ifdef Q_OS_WIN
    BOOL animate = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0)) {
        return !animate;
    }
#endif
    return false;
}

NavigationModel::NavigationModel(QObject* parent)
    : QObject(parent), m_touch(isTouchPlatform()), m_reduceMotion(systemReducesMotion()) {}

// Both flags are read before change runs. Any cached input they use, such as m_stripContentWidth,
// must be updated inside change, or the flags are compared against stale values.
template <typename Change>
void NavigationModel::updateFlags(Change change) {
    const bool scrollbar = showScrollbar();
    const bool compact = compactAccount();
    change();
    if (scrollbar != showScrollbar()) {
        Q_EMIT showScrollbarChanged();
    }
    if (compact != compactAccount()) {
        Q_EMIT compactAccountChanged();
    }
}

void NavigationModel::setEntries(const QVariantList& entries) {
    if (entries != m_entries) {
        updateFlags([&] {
            m_entries = entries;
            m_stripContentWidth = measuredStripWidth();
        });
        Q_EMIT entriesChanged();
        Q_EMIT pageButtonsChanged();
    }
}

// Only currentKeyChanged is emitted, so the item lists are not re-read when the selection moves.
void NavigationModel::setCurrentKey(const QString& key) {
    if (key != m_currentKey) {
        m_currentKey = key;
        Q_EMIT currentKeyChanged();
    }
}

// A scale of zero or less is ignored. compactAccount reads the scale too (scaled(12) > 16 holds
// above about 1.33), so it can flip here.
void NavigationModel::setTextScale(qreal scale) {
    if (scale > 0 && !qFuzzyCompare(scale, m_textScale)) {
        updateFlags([&] {
            m_textScale = scale;
            m_stripContentWidth = measuredStripWidth();
        });
        Q_EMIT textScaleChanged();
        Q_EMIT barHeightChanged();
        Q_EMIT pageButtonsChanged();
    }
}

void NavigationModel::setTouch(bool touch) {
    if (touch != m_touch) {
        m_touch = touch;
        Q_EMIT touchChanged();
        Q_EMIT barHeightChanged();
    }
}

void NavigationModel::setBarWidth(qreal width) {
    // qFuzzyCompare is relative and fails against 0, which is the initial width. Shifting both
    // values by 1 lets it compare widths near zero.
    if (!qFuzzyCompare(width + 1, m_barWidth + 1)) {
        updateFlags([&] { m_barWidth = width; });
        Q_EMIT barWidthChanged();
    }
}

void NavigationModel::setStripWidth(qreal width) {
    if (!qFuzzyCompare(width + 1, m_stripWidth + 1)) {
        updateFlags([&] { m_stripWidth = width; });
        Q_EMIT stripWidthChanged();
    }
}

qreal NavigationModel::barHeight() const {
    // Example: at scale 1, 11 × 1.2 + 42 = 55.2, raised to 56 on a desktop and 64 on touch. At
    // scale 1.5 it is 61.8 on a desktop.
    return std::max<qreal>(m_touch ? 64 : 56, scaled(11) * 1.2 + 42);
}

qreal NavigationModel::mobileItemHeight() const {
    // The text term passes 62 only above a scale of about 2.12.
    return std::max<qreal>(62, scaled(11) * 1.2 + 34);
}

// The first entry with the key wins. With no match the map is empty, so menuSelected is true for
// an unknown key.
QVariantMap NavigationModel::entryFor(const QString& key) const {
    for (const QVariant& entry : m_entries) {
        if (keyOf(entry) == key) {
            return entry.toMap();
        }
    }
    return {};
}

bool NavigationModel::onMobileBar(const QVariant& entry) {
    return entry.toMap().value(QStringLiteral("onMobileBar")).toBool();
}

// The list is rebuilt on every read, keeping entry order, and each button is a copy of its entry
// with "width" added.
QVariantList NavigationModel::pageButtons() const {
    QVariantList out;
    for (const QVariant& entry : m_entries) {
        if (accountPageKeys().contains(keyOf(entry))) {
            continue;
        }
        QVariantMap button = entry.toMap();
        button.insert(QStringLiteral("width"),
                      pageButtonWidth(button.value(QStringLiteral("label")).toString(), m_textScale));
        out.append(button);
    }
    return out;
}

// Called only from the setters, so stripContentWidth stays constant between them.
qreal NavigationModel::measuredStripWidth() const {
    qreal sum = 0;
    for (const QVariant& button : pageButtons()) {
        sum += button.toMap().value(QStringLiteral("width")).toReal();
    }
    return sum;
}

QVariantList NavigationModel::accountEntries() const {
    QVariantList out;
    for (const QString& key : accountPageKeys()) {
        QVariantMap entry = entryFor(key);
        if (!entry.isEmpty()) {
            out.append(entry);
        }
    }
    return out;
}

QVariantList NavigationModel::mobileItems() const {
    QVariantList out;
    for (const QVariant& item : m_entries) {
        if (!onMobileBar(item)) {
            continue;
        }
        QVariantMap entry = item.toMap();
        // A missing or empty shortLabel falls back to the label.
        if (entry.value(QStringLiteral("shortLabel")).toString().isEmpty()) {
            entry.insert(QStringLiteral("shortLabel"), entry.value(QStringLiteral("label")));
        }
        out.append(entry);
    }
    return out;
}

QVariantList NavigationModel::sheetPageEntries() const {
    QVariantList out;
    for (const QVariant& entry : m_entries) {
        const QString key = keyOf(entry);
        // The sheet holds whatever the mobile bar does not show, split into pages here and account
        // entries below.
        if (!onMobileBar(entry) && !accountPageKeys().contains(key)) {
            out.append(entry.toMap());
        }
    }
    return out;
}

QVariantList NavigationModel::sheetAccountEntries() const {
    QVariantList out;
    for (const QVariant& entry : m_entries) {
        const QString key = keyOf(entry);
        if (accountPageKeys().contains(key) && !onMobileBar(entry)) {
            out.append(entry.toMap());
        }
    }
    return out;
}

}  // namespace pelvoran
