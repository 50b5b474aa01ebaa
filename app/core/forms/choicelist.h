#pragma once
#include <QString>
#include <QVariantList>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/net/json.h"

namespace pelvoran {

// One entry of a drop-down that picks a record or a code: the value it stands for (an identifier or
// a code) and the text shown for it.
struct Choice {
    QString value;
    QString text;
};

// The entries of such a drop-down, in the order shown. A view gets them as items() (a ComboBox's
// valueRole "value" and textRole "text") and the chosen entry as an index from here: it never looks
// a value up itself.
class ChoiceList {
public:
    ChoiceList() = default;
    ChoiceList(std::initializer_list<Choice> choices) : m_choices(choices) {}
    // One entry per record of list: its "id", and the text under textKey.
    [[nodiscard]] static ChoiceList ofRecords(const Json& list, const char* textKey);

    void add(QString value, QString text);
    // The same entries without the one of value (a target that cannot be its own source).
    [[nodiscard]] ChoiceList without(const std::optional<QString>& value) const;

    [[nodiscard]] const std::vector<Choice>& choices() const { return m_choices; }
    [[nodiscard]] int size() const { return static_cast<int>(m_choices.size()); }
    // The place of value's entry; -1 for none, or for no value.
    [[nodiscard]] int indexOf(const std::optional<QString>& value) const;
    [[nodiscard]] bool offers(const QString& value) const { return indexOf(value) >= 0; }
    // The text of value's entry; nothing when it has none.
    [[nodiscard]] std::optional<QString> textOf(const QString& value) const;
    // The entry at index, for a view's activation by place; nothing out of range.
    [[nodiscard]] std::optional<QString> valueAt(int index) const;
    [[nodiscard]] QVariantList items() const;

private:
    std::vector<Choice> m_choices;
};

}  // namespace pelvoran
