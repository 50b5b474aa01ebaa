#pragma once
// How a failing expectation prints Qt's strings: as text, not as the bytes of each character.
// Every test program is compiled with this header included first.
#include <QString>
#include <QStringList>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
