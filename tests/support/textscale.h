#pragma once
#include "core/look/theme.h"

namespace pelvoran::test {

// Sets the user's text scale for one test and puts it back.
class TextScale {
public:
    explicit TextScale(qreal scale) : m_old(Theme::textScale()) { Theme::setTextScale(scale); }
    ~TextScale() { Theme::setTextScale(m_old); }
    TextScale(const TextScale&) = delete;
    TextScale& operator=(const TextScale&) = delete;

private:
    qreal m_old;
};

}  // namespace pelvoran::test
