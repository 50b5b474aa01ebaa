/*
 * Keeps the chosen day, the shown month and the allowed range of a date picker. A month is handled
 * as one running index, year*12 + month-1, so clamping and stepping across years are plain integer
 * arithmetic. Each visible change emits changed. select and moveSelection keep the choice inside
 * [first, last], and accept sets its flag only once.
 */
#include "core/forms/datepicker.h"

#include <QLocale>
#include <algorithm>

namespace pelvoran {

namespace {

const QLocale& turkish() {
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

// For March 2024 this gives 2024*12+2 = 24290; index/12 and index%12+1 give back 2024 and 3.
int monthIndex(int year, int month) {
    return year * 12 + (month - 1);
}

}  // namespace

DatePickerModel::DatePickerModel(QDate initial, QDate first, QDate last, QObject* parent)
    : QObject(parent), m_first(first), m_last(last) {
    // An invalid first opens the range at 1 January of year 1; an invalid or reversed last closes
    // it at 31 December 9999, or at first if that is later.
    if (!m_first.isValid()) {
        m_first = QDate(1, 1, 1);
    }
    if (!m_last.isValid() || m_last < m_first) {
        m_last = std::max(m_first, QDate(9999, 12, 31));
    }
    // std::clamp needs first <= last, which the steps above ensure.
    m_selected = initial.isValid() ? std::clamp(initial, m_first, m_last) : m_first;
    m_shownYear = m_selected.year();
    m_shownMonth = m_selected.month();
}

QString DatePickerModel::monthTitle() const {
    return turkish().standaloneMonthName(m_shownMonth) + u' ' + QString::number(m_shownYear);
}

QString DatePickerModel::selectedTitle() const {
    return QString::number(m_selected.day()) + u' ' + turkish().monthName(m_selected.month()) + u' ' +
           QString::number(m_selected.year()) + u' ' + turkish().dayName(m_selected.dayOfWeek());
}

bool DatePickerModel::canShowPrevious() const {
    return monthIndex(m_shownYear, m_shownMonth) > monthIndex(m_first.year(), m_first.month());
}

bool DatePickerModel::canShowNext() const {
    return monthIndex(m_shownYear, m_shownMonth) < monthIndex(m_last.year(), m_last.month());
}

void DatePickerModel::show(int year, int month) {
    const int lowest = monthIndex(m_first.year(), m_first.month());
    const int highest = monthIndex(m_last.year(), m_last.month());
    const int index = std::clamp(monthIndex(year, month), lowest, highest);
    // After clamping, a month outside the range shows the nearest end month; nothing is emitted if
    // that month is already shown.
    if (index / 12 == m_shownYear && index % 12 + 1 == m_shownMonth) {
        return;
    }
    m_shownYear = index / 12;
    m_shownMonth = index % 12 + 1;
    Q_EMIT changed();
}

void DatePickerModel::setShownYear(int year) {
    show(year, m_shownMonth);
}

void DatePickerModel::showPrevious() {
    // January steps back to December of the previous year.
    show(m_shownMonth == 1 ? m_shownYear - 1 : m_shownYear, m_shownMonth == 1 ? 12 : m_shownMonth - 1);
}

void DatePickerModel::showNext() {
    // December steps forward to January of the next year.
    show(m_shownMonth == 12 ? m_shownYear + 1 : m_shownYear, m_shownMonth == 12 ? 1 : m_shownMonth + 1);
}

bool DatePickerModel::isSelectable(int year, int month, int day) const {
    const QDate date(year, month, day);
    return date.isValid() && date >= m_first && date <= m_last;
}

bool DatePickerModel::isSelected(int year, int month, int day) const {
    return QDate(year, month, day) == m_selected;
}

void DatePickerModel::select(int year, int month, int day) {
    // An invalid, out-of-range or already chosen day changes nothing.
    if (!isSelectable(year, month, day) || isSelected(year, month, day)) {
        return;
    }
    m_selected = QDate(year, month, day);
    Q_EMIT changed();
}

// dayOfWeek is 1 for Monday, so a month that starts on a Wednesday has two leading cells.
int DatePickerModel::leadingDays() const {
    return QDate(m_shownYear, m_shownMonth, 1).dayOfWeek() - 1;
}

int DatePickerModel::daysInMonth() const {
    return QDate(m_shownYear, m_shownMonth, 1).daysInMonth();
}

int DatePickerModel::weekRows() const {
    // Rounds up to whole weeks: 2 leading cells plus 31 days give (33+6)/7 = 5 rows.
    return (leadingDays() + daysInMonth() + 6) / 7;
}

QStringList DatePickerModel::weekDayNames() {
    QStringList names;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        names.append(turkish().dayName(day, QLocale::ShortFormat));
    }
    return names;
}

void DatePickerModel::moveSelection(int days) {
    // The target is clamped into range, and the month of the choice is shown even when the day did
    // not move.
    const QDate target = std::clamp(m_selected.addDays(days), m_first, m_last);
    if (target.isValid() && target != m_selected) {
        m_selected = target;
        Q_EMIT changed();
    }
    show(m_selected.year(), m_selected.month());
}

void DatePickerModel::accept() {
    if (!m_accepted) {
        m_accepted = true;
        Q_EMIT acceptedChanged();
    }
}

}  // namespace pelvoran
