#include "core/look/theme.h"

#include <QFont>
#include <QQmlEngine>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelvoran {
namespace {

// sRGB ↔ CIE L*a*b* (D65), the space the tonal palettes are built in: L* is the tone.
constexpr qreal kXn = 0.95047, kYn = 1.0, kZn = 1.08883;
constexpr qreal kDelta = 6.0 / 29.0;

qreal toLinear(qreal c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
qreal fromLinear(qreal c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}
qreal labF(qreal t) {
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}
qreal labFInverse(qreal t) {
    return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

std::array<qreal, 3> toLab(const QColor& color) {
    const qreal r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const qreal x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const qreal y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const qreal z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const qreal fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Linear RGB of an L*a*b* colour; out of [0, 1] when it lies outside sRGB.
std::array<qreal, 3> labToLinearRgb(qreal l, qreal a, qreal b) {
    const qreal fy = (l + 16) / 116;
    const qreal x = kXn * labFInverse(fy + a / 500);
    const qreal y = kYn * labFInverse(fy);
    const qreal z = kZn * labFInverse(fy - b / 200);
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

bool inGamut(const std::array<qreal, 3>& rgb) {
    constexpr qreal kEpsilon = 1e-6;
    return std::all_of(rgb.begin(), rgb.end(), [](qreal c) { return c >= -kEpsilon && c <= 1 + kEpsilon; });
}

qreal radians(qreal degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The tonal palettes of the light colour scheme, made once from the seed.
struct Scheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor containerLowest, containerLow, container, containerHigh, containerHighest;
    QColor outline, outlineVariant, inverseSurface, inverseOnSurface, inversePrimary;

    Scheme() {
        const auto [hue, seedChroma] = hueAndChroma(Theme::seed());
        const qreal accentChroma = std::max<qreal>(48, seedChroma);
        auto a1 = [&](qreal tone) {
            return paletteTone(hue, accentChroma, tone);
        };
        auto a2 = [&](qreal tone) {
            return paletteTone(hue, 16, tone);
        };
        auto a3 = [&](qreal tone) {
            return paletteTone(std::fmod(hue + 60, 360), 24, tone);
        };
        auto n1 = [&](qreal tone) {
            return paletteTone(hue, 4, tone);
        };
        auto n2 = [&](qreal tone) {
            return paletteTone(hue, 8, tone);
        };
        primary = a1(40), onPrimary = a1(100), primaryContainer = a1(90), onPrimaryContainer = a1(10);
        secondary = a2(40), onSecondary = a2(100), secondaryContainer = a2(90), onSecondaryContainer = a2(10);
        tertiary = a3(40), onTertiary = a3(100), tertiaryContainer = a3(90), onTertiaryContainer = a3(10);
        surface = n1(98), onSurface = n1(10), surfaceVariant = n2(90), onSurfaceVariant = n2(30);
        containerLowest = n1(100), containerLow = n1(96), container = n1(94), containerHigh = n1(92);
        containerHighest = n1(90);
        outline = n2(50), outlineVariant = n2(80);
        inverseSurface = n1(20), inverseOnSurface = n1(95), inversePrimary = a1(80);
    }
};

const Scheme& scheme() {
    static const Scheme s;
    return s;
}

qreal g_textScale = 1.0;
QSet<Theme*>& themes() {
    static QSet<Theme*> all;
    return all;
}

}  // namespace

std::pair<qreal, qreal> hueAndChroma(const QColor& color) {
    const auto lab = toLab(color);
    qreal hue = std::atan2(lab[2], lab[1]) * 180.0 / std::numbers::pi;
    if (hue < 0) {
        hue += 360;
    }
    return {hue, std::hypot(lab[1], lab[2])};
}

qreal lightness(const QColor& color) {
    return toLab(color)[0];
}

QColor paletteTone(qreal hue, qreal chroma, qreal tone) {
    if (tone <= 0) {
        return QColor(0, 0, 0);
    }
    if (tone >= 100) {
        return QColor(255, 255, 255);
    }
    const qreal h = radians(hue);
    auto rgbAt = [&](qreal c) {
        return labToLinearRgb(tone, c * std::cos(h), c * std::sin(h));
    };
    qreal low = 0, high = chroma;
    if (!inGamut(rgbAt(high))) {
        for (int i = 0; i < 24; ++i) {
            const qreal mid = (low + high) / 2;
            (inGamut(rgbAt(mid)) ? low : high) = mid;
        }
        high = low;
    }
    const auto rgb = rgbAt(high);
    auto channel = [](qreal c) {
        return std::clamp(fromLinear(std::clamp<qreal>(c, 0, 1)), 0.0, 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(channel(rgb[0])), static_cast<float>(channel(rgb[1])),
                            static_cast<float>(channel(rgb[2])));
}

ThemeMetrics::ThemeMetrics(Kind kind) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    const bool workspace = kind != Kind::Standard;
    const bool desktopSet = kind == Kind::WorkspaceDesktop;
    auto style = [this](qreal size, qreal lineHeight, int weight = QFont::Normal) {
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
    m_compact = desktopSet;
    m_visualDensity = desktopSet ? -2 : 0;
    m_tapTargetPadded = !desktopSet;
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
        m_dialogTitle = m_headlineSmall;
        m_dialogContent = m_bodyMedium;
        return;
    }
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
    m_dialogTitle = style(17, 1.27, QFont::DemiBold);
    m_dialogContent = m_bodyMedium;
}

ThemeMetrics* ThemeMetrics::standard() {
    static auto* metrics = new ThemeMetrics(Kind::Standard);
    return metrics;
}

ThemeMetrics* ThemeMetrics::workspace(bool desktop) {
    static auto* desktopMetrics = new ThemeMetrics(Kind::WorkspaceDesktop);
    static auto* touchMetrics = new ThemeMetrics(Kind::WorkspaceTouch);
    return desktop ? desktopMetrics : touchMetrics;
}

ThemeMetrics* ThemeMetrics::workspace() {
    return workspace(Theme::desktop());
}

Theme::Theme(QObject* parent) : QObject(parent) {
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
    if (!(scale > 0) || qFuzzyCompare(scale, g_textScale)) {
        return;
    }
    g_textScale = scale;
    for (Theme* theme : themes()) {
        Q_EMIT theme->textScaleChanged();
    }
}

qreal Theme::minimumPageHeight() const {
    return 400 * std::max<qreal>(1, g_textScale);
}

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
