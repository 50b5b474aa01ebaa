/*
 * Makes googletest print a QString as its UTF-8 text in quotes, and a QStringList as such strings
 * inside braces.
 */
#include "support/qtprinters.h"

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i == 0 ? "" : ", ");
        PrintTo(texts.at(i), out);
    }
    *out << '}';
}
