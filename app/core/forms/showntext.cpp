#include "core/forms/showntext.h"

namespace pelvoran {

QString shownText(QString text) {
    if (text.size() <= kShownTextLimit) {
        return text;
    }
    qsizetype cut = kShownTextLimit - 1;
    if (text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    text.truncate(cut);
    text += u'…';
    return text;
}

QVariant toShownVariant(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return shownText(fromStd(value.get_ref<const std::string&>()));
        case Json::value_t::array: {
            QVariantList list;
            list.reserve(static_cast<qsizetype>(value.size()));
            for (const auto& item : value) {
                list.append(toShownVariant(item));
            }
            return list;
        }
        case Json::value_t::object: {
            QVariantMap map;
            for (auto it = value.begin(); it != value.end(); ++it) {
                map.insert(fromStd(it.key()), toShownVariant(it.value()));
            }
            return map;
        }
        default:
            return toVariant(value);
    }
}

}  // namespace pelvoran
