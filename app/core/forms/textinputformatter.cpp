/*
 * Runs a formatting rule on a text item's user edits by watching its signals through the
 * meta-object and writing text and caret back as properties. m_last is the value before the next
 * edit; it is refreshed after edits, on text set from outside and on caret moves. m_applying mutes
 * the handlers while apply writes, and m_edited lets the textChanged that follows an edit skip its
 * refresh.
 */
#include "core/forms/textinputformatter.h"

namespace pelvoran {

void TextInputFormatter::setTarget(QQuickItem* target) {
    if (target == m_target) {
        return;
    }
    if (m_target) {
        // Drops every connection from the old target to this object before watching a new one.
        disconnect(m_target, nullptr, this, nullptr);
    }
    m_target = target;
    if (target) {
        // TextField and TextInput share these signals; QQuickTextInput itself is not public API.
        if (target->metaObject()->indexOfSignal("textEdited()") < 0) {
            qWarning("TextInputFormatter: the target has no textEdited() signal");
        } else {
            connect(target, SIGNAL(textEdited()), this, SLOT(onTextEdited()));
        }
        connect(target, SIGNAL(textChanged()), this, SLOT(onTextChanged()));
        connect(target, SIGNAL(cursorPositionChanged()), this, SLOT(onCaretMoved()));
        connect(target, SIGNAL(selectionStartChanged()), this, SLOT(onCaretMoved()));
        connect(target, SIGNAL(selectionEndChanged()), this, SLOT(onCaretMoved()));
        // Taken at attachment, so the first edit already has a before-value.
        m_last = current();
    }
    Q_EMIT targetChanged();
}

void TextInputFormatter::componentComplete() {
    if (!m_target) {
        setTarget(qobject_cast<QQuickItem*>(parent()));
    }
}

EditValue TextInputFormatter::current() const {
    EditValue value;
    value.text = m_target->property("text").toString();
    value.caret = m_target->property("cursorPosition").toInt();
    const int start = m_target->property("selectionStart").toInt();
    const int end = m_target->property("selectionEnd").toInt();
    // anchor is the selection end away from the caret: a selection of 2–5 with the caret at 2
    // gives anchor 5. With no selection, both equal the caret.
    value.anchor = value.caret == start ? end : start;
    value.composing = !m_target->property("preeditText").toString().isEmpty();
    return value;
}

void TextInputFormatter::onTextEdited() {
    if (m_applying || !m_target) {
        return;
    }
    const EditValue edited = current();
    const EditValue shown = format(m_last, edited);
    if (shown != edited) {
        apply(shown);
    }
    m_last = current();
    m_edited = true;
}

void TextInputFormatter::onTextChanged() {
    if (m_applying || !m_target) {
        return;
    }
    if (m_edited) {
        m_edited = false;
        return;
    }
    // Set by a binding or by code, not typed: the starting point of the next edit.
    m_last = current();
}

void TextInputFormatter::onCaretMoved() {
    if (m_applying || !m_target) {
        return;
    }
    const EditValue now = current();
    // A caret move that comes with a text change is left to the edit handlers, so m_last keeps the
    // text from before the edit.
    if (now.text == m_last.text) {
        m_last = now;
    }
}

void TextInputFormatter::apply(const EditValue& value) {
    m_applying = true;
    // Writing only changed text avoids an extra textChanged when only the caret moves.
    if (m_target->property("text").toString() != value.text) {
        m_target->setProperty("text", value.text);
    }
    if (value.collapsed()) {
        m_target->setProperty("cursorPosition", value.caret);
    } else {
        QMetaObject::invokeMethod(m_target, "select", Q_ARG(int, value.anchor), Q_ARG(int, value.caret));
    }
    m_applying = false;
}

EditValue MoneyInputFormatter::format(const EditValue& oldValue, const EditValue& newValue) const {
    return formatMoneyInput(oldValue, newValue);
}

EditValue PhoneInputFormatter::format(const EditValue& oldValue, const EditValue& newValue) const {
    return formatPhoneInput(m_countryCode, oldValue, newValue);
}

}  // namespace pelvoran
