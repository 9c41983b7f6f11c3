#pragma once

#include <QString>

namespace ombrel::app {

// The first character in upper case; every other character in upper case
// when the character before it in the input is a space, "-", "," or ".",
// otherwise in lower case. Case follows the user's locale.
QString CapitaliseWords(const QString& text);

// The text before the k-th separator, counting from 1; the text after the
// last separator when k is one more than the number of separators; empty
// beyond (and for k < 1).
QString FieldAt(const QString& text, QChar separator, int k);
// How many times separator occurs in text.
int SeparatorCount(const QString& text, QChar separator);
// text without any character of set ("\n\r" removes every line break).
QString RemoveCharacters(const QString& text, const QString& set);
int GreaterOf(int a, int b);
// |n| div 60 and |n| mod 60, each at least two digits, joined by separator;
// "-" in front when n is negative: (-75, ":") gives "-01:15".
QString MinutesAsTimeText(int minutes, const QString& separator);

}  // namespace ombrel::app
