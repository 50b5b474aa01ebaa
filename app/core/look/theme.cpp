/*
 * Builds the shared look data: the light colour scheme, the three sets of control sizes and the
 * text scale that all Theme instances share. Colours come from one Scheme, built from
 * Theme::seed() on the first colour read and kept for the process. ThemeMetrics objects are made
 * on first request through standard() and workspace() and are never freed, so every engine
 * receives the same pointers. Theme instances join a process-wide set when constructed and leave
 * it in the destructor, which is how setTextScale reaches each of them.
 */
#include "core/look/theme.h"

#include <QFont>
#include <QQmlEngine>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/look/tonalpalette.h"

namespace pelvoran {
namespace {

// The tonal palettes of the light colour scheme, made once from the seed.
struct Scheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor containerLowest, containerLow, container, containerHigh, containerHighest;
    QColor outline, outlineVariant, inverseSurface, inverseOnSurface, inversePrimary;

    // Five palettes share the seed's hue except the third accent, each with a fixed chroma apart
    // from the first; every role is one tone read from one of them.
    Scheme() {
        const auto [hue, seedChroma] = hueAndChroma(Theme::seed());
        // The primary palette gets at least chroma 48: a seed chroma of 30 is raised to 48, one of
        // 70 stays 70.
        const qreal accentChroma = std::max<qreal>(48, seedChroma);
        auto a1 = [&](qreal tone) {
            return paletteTone(hue, accentChroma, tone);
        };
        auto a2 = [&](qreal tone) {
            return paletteTone(hue, 16, tone);
        };
        auto a3 = [&](qreal tone) {
            // Shifted by 60 degrees and wrapped: a hue of 330 gives 30.
            return paletteTone(std::fmod(hue + 60, 360), 24, tone);
        };
        auto n1 = [&](qreal tone) {
            return paletteTone(hue, 4, tone);
        };
        auto n2 = [&](qreal tone) {
            return paletteTone(hue, 8, tone);
        };
        // Each base role takes tone 40 with its on-colour at 100, and each container tone 90 with
        // its on-colour at 10.
        primary = a1(40), onPrimary = a1(100), primaryContainer = a1(90), onPrimaryContainer = a1(10);
        secondary = a2(40), onSecondary = a2(100), secondaryContainer = a2(90), onSecondaryContainer = a2(10);
        tertiary = a3(40), onTertiary = a3(100), tertiaryContainer = a3(90), onTertiaryContainer = a3(10);
        surface = n1(98), onSurface = n1(10), surfaceVariant = n2(90), onSurfaceVariant = n2(30);
        // The surface containers run from tone 100 for the lowest down to 90 for the highest.
        containerLowest = n1(100), containerLow = n1(96), container = n1(94), containerHigh = n1(92);
        containerHighest = n1(90);
        outline = n2(50), outlineVariant = n2(80);
        inverseSurface = n1(20), inverseOnSurface = n1(95), inversePrimary = a1(80);
    }
};

const Scheme& scheme() {
    // Built on the first call, under the language's thread-safe static initialisation, and never
    // rebuilt; seed() returns a constant, so nothing could change it later.
    static const Scheme s;
    return s;
}

// Process-wide rather than per engine; it starts at 1 and only setTextScale changes it.
qreal g_textScale = 1.0;
QSet<Theme*>& themes() {
    static QSet<Theme*> all;
    return all;
}

}  // namespace

ThemeMetrics::ThemeMetrics(Kind kind) {
    // Explicit C++ ownership keeps any QML engine from collecting these shared objects, which live
    // in function statics and are never deleted.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // Both workspace kinds share the workspace text sizes; only WorkspaceDesktop also turns on the
    // dense settings below.
    const bool workspace = kind != Kind::Standard;
    const bool desktopSet = kind == Kind::WorkspaceDesktop;
    auto style = [this](qreal size, qreal lineHeight, int weight = QFont::Normal) {
        // Each style is a child of this metrics object and is pinned to C++ ownership for the same
        // reason as the object itself.
        auto* s = new TextStyle(size, lineHeight, weight, this);
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    };
    if (workspace) {
        // The workspace's text sizes hold on every platform; "unchanged" heights keep the standard ones.
        m_headlineLarge = style(24, 1.25);
        m_headlineMedium = style(22, 1.29);
        m_headlineSmall = style(18, 1.33);
        m_titleLarge = style(17, 1.27);
        m_titleMedium = style(13, 1.3, QFont::Medium);
        m_titleSmall = style(12, 1.3, QFont::Medium);
        m_bodyLarge = style(13, 1.35);
        m_bodyMedium = style(13, 1.35);
        m_bodySmall = style(11.5, 1.3);
        m_labelLarge = style(12, 1.25, QFont::Medium);
        m_labelMedium = style(11.5, 1.33, QFont::Medium);
        m_labelSmall = style(11, 1.45, QFont::Medium);
    } else {
        m_headlineLarge = style(32, 1.25);
        m_headlineMedium = style(28, 1.29);
        m_headlineSmall = style(24, 1.33);
        m_titleLarge = style(22, 1.27);
        m_titleMedium = style(16, 1.5, QFont::Medium);
        m_titleSmall = style(14, 1.43, QFont::Medium);
        m_bodyLarge = style(16, 1.5);
        m_bodyMedium = style(14, 1.43);
        m_bodySmall = style(12, 1.33);
        m_labelLarge = style(14, 1.43, QFont::Medium);
        m_labelMedium = style(12, 1.33, QFont::Medium);
        m_labelSmall = style(11, 1.45, QFont::Medium);
    }
    // Only the desktop set reports compact, a visual density of -2 and no tap-target padding; the
    // standard and touch workspace sets keep false, 0 and true.
    m_compact = desktopSet;
    m_visualDensity = desktopSet ? -2 : 0;
    m_tapTargetPadded = !desktopSet;
    // These three values are the same in all three sets.
    m_fieldRadius = 4;
    m_dialogPadding = 24;
    m_dialogRadius = 28;
    if (!workspace) {
        m_buttonMinHeight = 40, m_buttonMinWidth = 64, m_buttonPaddingH = 24, m_buttonPaddingV = 0;
        m_buttonIconSize = 18, m_buttonRadius = 20, m_buttonInset = 4;
        m_iconButtonSize = 40, m_iconButtonPadding = 8, m_iconButtonIconSize = 24, m_iconButtonInset = 4;
        m_iconSize = 24;
        m_fieldPaddingH = 12, m_fieldPaddingV = 10, m_fieldMinHeight = 40, m_fieldAffixSize = 48;
        m_tileDense = false, m_tileMinHeight = 56, m_tilePaddingH = 16, m_tilePaddingV = 0, m_tileGap = 16;
        m_tileMinVerticalPadding = 8, m_tileMinLeadingWidth = 24;
        m_checkSize = 48, m_switchHeight = 48, m_cardRadius = 12;
        m_dialogInsetH = 40, m_dialogInsetV = 24;
        m_dialogActionsLeft = 24, m_dialogActionsTop = 0, m_dialogActionsRight = 24,
        m_dialogActionsBottom = 24;
        // The standard dialog text reuses existing styles by pointer; the early return leaves
        // everything below to the two workspace sets.
        m_dialogTitle = m_headlineSmall;
        m_dialogContent = m_bodyMedium;
        return;
    }
    // Desktop against touch: a button is 32 px tall on the desktop set and 40 on the touch one, an
    // icon button 32 against 48.
    m_buttonMinHeight = desktopSet ? 32 : 40;
    m_buttonMinWidth = desktopSet ? 56 : 64;
    m_buttonPaddingH = desktopSet ? 12 : 10;
    m_buttonPaddingV = 8;
    m_buttonIconSize = 17;
    m_buttonRadius = 6;
    m_buttonInset = desktopSet ? 0 : 4;
    m_iconButtonSize = desktopSet ? 32 : 48;
    m_iconButtonPadding = desktopSet ? 6 : 12;
    m_iconButtonIconSize = 18;
    m_iconButtonInset = 0;
    m_iconSize = 18;
    m_fieldPaddingH = 10;
    m_fieldPaddingV = desktopSet ? 9 : 12;
    m_fieldMinHeight = desktopSet ? 36 : 48;
    m_fieldAffixSize = desktopSet ? 34 : 48;
    m_tileDense = desktopSet;
    m_tileMinHeight = desktopSet ? 36 : 48;
    m_tilePaddingH = 12, m_tilePaddingV = 2, m_tileGap = 8, m_tileMinVerticalPadding = 4,
    m_tileMinLeadingWidth = 18;
    // A shrink-wrapped 40 px target less two density steps of 4 px.
    m_checkSize = desktopSet ? 32 : 48;
    m_switchHeight = desktopSet ? 40 : 48;
    m_cardRadius = 8;
    m_dialogInsetH = desktopSet ? 24 : 16;
    m_dialogInsetV = 16;
    m_dialogActionsLeft = 12, m_dialogActionsTop = 0, m_dialogActionsRight = 12, m_dialogActionsBottom = 12;
    // Unlike the standard set, the workspace dialog title is a style of its own, not one of the
    // twelve above.
    m_dialogTitle = style(17, 1.27, QFont::DemiBold);
    m_dialogContent = m_bodyMedium;
}

ThemeMetrics* ThemeMetrics::standard() {
    // Created on the first call and kept for the process; every caller gets the same pointer.
    static auto* metrics = new ThemeMetrics(Kind::Standard);
    return metrics;
}

ThemeMetrics* ThemeMetrics::workspace(bool desktop) {
    // Both workspace sets are built on the first call whatever the argument, since control passes
    // both static declarations then.
    static auto* desktopMetrics = new ThemeMetrics(Kind::WorkspaceDesktop);
    static auto* touchMetrics = new ThemeMetrics(Kind::WorkspaceTouch);
    return desktop ? desktopMetrics : touchMetrics;
}

ThemeMetrics* ThemeMetrics::workspace() {
    // Theme::desktop() is fixed when the code is compiled, so a given build always gets the same
    // one of the two sets here.
    return workspace(Theme::desktop());
}

Theme::Theme(QObject* parent) : QObject(parent) {
    // The set lets setTextScale notify every live Theme, one for each QML engine that created the
    // singleton.
    themes().insert(this);
}

Theme::~Theme() {
    themes().remove(this);
}

bool Theme::desktop() {
#if (defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_LINUX)) && !defined(Q_OS_ANDROID)
    return true;
#else
    return false;
#endif
}

qreal Theme::textScale() {
    return g_textScale;
}

void Theme::setTextScale(qreal scale) {
    // The negated test also rejects NaN. The stored value stays positive, so qFuzzyCompare never
    // compares against zero, where it gives no useful answer; setting 1.0 while at 1.0 emits
    // nothing.
    if (!(scale > 0) || qFuzzyCompare(scale, g_textScale)) {
        return;
    }
    g_textScale = scale;
    // The value is global, so every Theme emits and each engine's bindings on textScale and
    // minimumPageHeight re-evaluate.
    for (Theme* theme : themes()) {
        Q_EMIT theme->textScaleChanged();
    }
}

qreal Theme::minimumPageHeight() const {
    // Grows with the scale but never shrinks: a scale of 1.25 gives 500, one of 0.8 keeps 400.
    return 400 * std::max<qreal>(1, g_textScale);
}

// Each scheme getter reads the shared Scheme, so the first one called anywhere builds all the
// palettes.
QColor Theme::primary() const {
    return scheme().primary;
}
QColor Theme::onPrimary() const {
    return scheme().onPrimary;
}
QColor Theme::primaryContainer() const {
    return scheme().primaryContainer;
}
QColor Theme::onPrimaryContainer() const {
    return scheme().onPrimaryContainer;
}
QColor Theme::secondary() const {
    return scheme().secondary;
}
QColor Theme::onSecondary() const {
    return scheme().onSecondary;
}
QColor Theme::secondaryContainer() const {
    return scheme().secondaryContainer;
}
QColor Theme::onSecondaryContainer() const {
    return scheme().onSecondaryContainer;
}
QColor Theme::tertiary() const {
    return scheme().tertiary;
}
QColor Theme::onTertiary() const {
    return scheme().onTertiary;
}
QColor Theme::tertiaryContainer() const {
    return scheme().tertiaryContainer;
}
QColor Theme::onTertiaryContainer() const {
    return scheme().onTertiaryContainer;
}
QColor Theme::surface() const {
    return scheme().surface;
}
QColor Theme::onSurface() const {
    return scheme().onSurface;
}
QColor Theme::surfaceVariant() const {
    return scheme().surfaceVariant;
}
QColor Theme::onSurfaceVariant() const {
    return scheme().onSurfaceVariant;
}
QColor Theme::surfaceContainerLowest() const {
    return scheme().containerLowest;
}
QColor Theme::surfaceContainerLow() const {
    return scheme().containerLow;
}
QColor Theme::surfaceContainer() const {
    return scheme().container;
}
QColor Theme::surfaceContainerHigh() const {
    return scheme().containerHigh;
}
QColor Theme::surfaceContainerHighest() const {
    return scheme().containerHighest;
}
QColor Theme::outline() const {
    return scheme().outline;
}
QColor Theme::outlineVariant() const {
    return scheme().outlineVariant;
}
QColor Theme::inverseSurface() const {
    return scheme().inverseSurface;
}
QColor Theme::inverseOnSurface() const {
    return scheme().inverseOnSurface;
}
QColor Theme::inversePrimary() const {
    return scheme().inversePrimary;
}

}  // namespace pelvoran
