#pragma once
#include <QString>
#include <QVariant>

#include "core/net/json.h"

// Texts from the server as a control shows them. Laid out whole, a text of megabytes costs the view
// gigabytes; nobody reads past the first screens of one.
namespace pelvoran {

inline constexpr qsizetype kShownTextLimit = 10'000;

// text whole up to kShownTextLimit characters, else its start and "…" (never half a character).
[[nodiscard]] QString shownText(QString text);
// toVariant for a view to show: every text in it as shownText gives it. Not for values that go back
// to the server whole (a picked file's bytes).
[[nodiscard]] QVariant toShownVariant(const Json& value);

}  // namespace pelvoran
