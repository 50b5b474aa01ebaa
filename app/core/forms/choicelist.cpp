/*
 * Holds drop-down entries in order and maps between values, texts and indices by linear search, so
 * for a duplicated value the first entry wins. ofRecords fills it from server records, without
 * filters one value out, and items gives the value and text maps a view binds to.
 */
#include "core/forms/choicelist.h"

#include <QVariantMap>

namespace pelvoran {

// A list that is not an array gives an empty ChoiceList.
ChoiceList ChoiceList::ofRecords(const Json& list, const char* textKey) {
    ChoiceList out;
    if (list.is_array()) {
        for (const Json& record : list) {
            out.add(valueText(record, "id"), valueText(record, textKey));
        }
    }
    return out;
}

void ChoiceList::add(QString value, QString text) {
    m_choices.push_back({std::move(value), std::move(text)});
}

// With no value every entry is kept; otherwise every entry with that value is dropped.
ChoiceList ChoiceList::without(const std::optional<QString>& value) const {
    ChoiceList out;
    for (const Choice& choice : m_choices) {
        if (!value || choice.value != *value) {
            out.m_choices.push_back(choice);
        }
    }
    return out;
}

int ChoiceList::indexOf(const std::optional<QString>& value) const {
    if (!value) {
        return -1;
    }
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i].value == *value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<QString> ChoiceList::textOf(const QString& value) const {
    const int index = indexOf(value);
    // value converts to the optional that indexOf takes; -1 means no entry.
    return index < 0 ? std::nullopt : std::optional<QString>(m_choices[static_cast<size_t>(index)].text);
}

std::optional<QString> ChoiceList::valueAt(int index) const {
    if (index < 0 || index >= size()) {
        return std::nullopt;
    }
    return m_choices[static_cast<size_t>(index)].value;
}

QVariantList ChoiceList::items() const {
    QVariantList list;
    list.reserve(size());
    for (const Choice& choice : m_choices) {
        list.append(
            QVariantMap{{QStringLiteral("value"), choice.value}, {QStringLiteral("text"), choice.text}});
    }
    return list;
}

}  // namespace pelvoran
