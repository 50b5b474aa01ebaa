#include "core/forms/showntext.h"

namespace pelvoran {

QString shownText(QString text) {
    if (text.size() <= kShownTextLimit) {
        return text;
    }
    // Shortens server texts for display. 9,999 units plus "…" make 10,000, and a high surrogate
    // left at the end is dropped.
    qsizetype cut = kShownTextLimit - 1;
    if (text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    text.truncate(cut);
    text += u'…';
    return text;
}

QVariant toShownVariant(const Json& value) {
    return toVariant(value, &shownText);
}

}  // namespace pelvoran
