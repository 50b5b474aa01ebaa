#pragma once
#include <QColor>
#include <utility>

namespace pelvoran {

// A tone of a tonal palette: hue and chroma (CIE LCh) kept, lightness L* = tone (0 black … 100 white),
// chroma lowered until the colour fits sRGB.
[[nodiscard]] QColor paletteTone(qreal hue, qreal chroma, qreal tone);
// Hue and chroma of a colour in CIE LCh.
[[nodiscard]] std::pair<qreal, qreal> hueAndChroma(const QColor& color);
[[nodiscard]] qreal lightness(const QColor& color);

}  // namespace pelvoran
