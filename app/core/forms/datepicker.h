#pragma once
#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

namespace pelvoran {

// The state of one showing of the date picker: the chosen day, the month on show and the range of
// days that may be chosen. Month and day names are Turkish.
class DatePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showDatePicker")
    Q_PROPERTY(int shownYear READ shownYear WRITE setShownYear NOTIFY changed)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY changed)  // 1 to 12
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY changed)
    Q_PROPERTY(int firstYear READ firstYear CONSTANT)
    Q_PROPERTY(int lastYear READ lastYear CONSTANT)
    Q_PROPERTY(bool canShowPrevious READ canShowPrevious NOTIFY changed)
    Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY changed)
    Q_PROPERTY(bool accepted READ accepted NOTIFY acceptedChanged)
    // The shown month as a grid of weeks from Monday: the empty cells before its first day, its days
    // and the rows they fill (four to six).
    Q_PROPERTY(int leadingDays READ leadingDays NOTIFY changed)
    Q_PROPERTY(int daysInMonth READ daysInMonth NOTIFY changed)
    Q_PROPERTY(int weekRows READ weekRows NOTIFY changed)
    Q_PROPERTY(QStringList weekDayNames READ weekDayNames CONSTANT)
public:
    // initial is moved into [first, last]; an invalid initial counts as first.
    DatePickerModel(QDate initial, QDate first, QDate last, QObject* parent = nullptr);

    [[nodiscard]] QDate selected() const { return m_selected; }
    [[nodiscard]] int shownYear() const { return m_shownYear; }
    [[nodiscard]] int shownMonth() const { return m_shownMonth; }
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QString selectedTitle() const;
    [[nodiscard]] int firstYear() const { return m_first.year(); }
    [[nodiscard]] int lastYear() const { return m_last.year(); }
    [[nodiscard]] bool canShowPrevious() const;
    [[nodiscard]] bool canShowNext() const;
    [[nodiscard]] bool accepted() const { return m_accepted; }
    [[nodiscard]] int leadingDays() const;
    [[nodiscard]] int daysInMonth() const;
    [[nodiscard]] int weekRows() const;
    [[nodiscard]] static QStringList weekDayNames();

    // Shows that year's month of the same number, kept inside the range.
    void setShownYear(int year);
    Q_INVOKABLE void showPrevious();
    Q_INVOKABLE void showNext();
    [[nodiscard]] Q_INVOKABLE bool isSelectable(int year, int month, int day) const;
    [[nodiscard]] Q_INVOKABLE bool isSelected(int year, int month, int day) const;
    // Chooses a day of the range; other days are ignored.
    Q_INVOKABLE void select(int year, int month, int day);
    // The keyboard's way: the chosen day moves by days (kept inside the range) and its month shows.
    Q_INVOKABLE void moveSelection(int days);
    // "Tamam": the chosen day is the answer.
    Q_INVOKABLE void accept();

Q_SIGNALS:
    void changed();
    void acceptedChanged();

private:
    void show(int year, int month);

    QDate m_first;
    QDate m_last;
    QDate m_selected;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    bool m_accepted = false;
};

}  // namespace pelvoran
