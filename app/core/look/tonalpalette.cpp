/*
 * Converts sRGB colours to CIE L*a*b* and back so that palette tones can be built. hueAndChroma
 * and lightness read a colour's LCh values through toLab. paletteTone fixes L* at the requested
 * tone, keeps the hue, and finds the largest chroma, up to the one asked for, whose linear RGB
 * stays in range. Every helper is stateless. paletteTone depends on labToLinearRgb leaving
 * out-of-range channels unclamped, because that is how inGamut detects them.
 */
#include "core/look/tonalpalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelvoran {
namespace {

// sRGB ↔ CIE L*a*b* (D65), the space the tonal palettes are built in: L* is the tone.
constexpr qreal kXn = 0.95047, kYn = 1.0, kZn = 1.08883;
constexpr qreal kDelta = 6.0 / 29.0;

// This is the sRGB transfer curve: a straight segment near black and a 2.4 power above it.
// fromLinear below is its inverse.
qreal toLinear(qreal c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
qreal fromLinear(qreal c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}
// Above delta cubed the value is a cube root. Below it a linear segment takes over, and the two
// meet at that threshold. labFInverse switches at kDelta, which is where labF maps delta cubed.
qreal labF(qreal t) {
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}
qreal labFInverse(qreal t) {
    return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

// Reads QColor's channels in [0, 1], linearises them, applies the sRGB-to-XYZ matrix and divides
// by the white point. It returns {L*, a*, b*}, so white gives L* of about 100 and black gives 0.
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

// The epsilon keeps rounding error on a colour that sits exactly on the sRGB edge from counting as
// out of gamut.
bool inGamut(const std::array<qreal, 3>& rgb) {
    constexpr qreal kEpsilon = 1e-6;
    return std::all_of(rgb.begin(), rgb.end(), [](qreal c) { return c >= -kEpsilon && c <= 1 + kEpsilon; });
}

qreal radians(qreal degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

std::pair<qreal, qreal> hueAndChroma(const QColor& color) {
    const auto lab = toLab(color);
    // atan2 gives degrees in (-180, 180]. For example, a* = 0 and b* = -10 gives -90, which the
    // step below turns into 270, so the hue always lands in [0, 360).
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
    // The ends of the tone range give black and white outright, whatever the hue and chroma.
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
    // If the full chroma fits, it is used unchanged. Otherwise 24 bisection steps narrow [0,
    // chroma] while low stays at the last in-gamut value, leaving an interval of chroma / 2^24.
    // For example, chroma 60 narrows to about 3.6e-6. Taking low then keeps the result on the
    // in-gamut side.
    qreal low = 0, high = chroma;
    if (!inGamut(rgbAt(high))) {
        for (int i = 0; i < 24; ++i) {
            const qreal mid = (low + high) / 2;
            (inGamut(rgbAt(mid)) ? low : high) = mid;
        }
        high = low;
    }
    const auto rgb = rgbAt(high);
    // Clamping before fromLinear keeps pow away from the small negatives that the epsilon lets
    // through. Clamping after keeps fromRgbF's inputs within [0, 1].
    auto channel = [](qreal c) {
        return std::clamp(fromLinear(std::clamp<qreal>(c, 0, 1)), 0.0, 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(channel(rgb[0])), static_cast<float>(channel(rgb[1])),
                            static_cast<float>(channel(rgb[2])));
}

}  // namespace pelvoran
