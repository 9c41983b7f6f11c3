/*
 * Small text and number helpers. CapitaliseWords works on code points and changes case through the
 * user's locale one character at a time; the other helpers are plain QString and integer
 * operations.
 */
#include "app/text_helpers.h"

#include <QList>
#include <QStringList>
#include <cstdlib>

#include "platform/locale.h"

namespace ombrel::app {
namespace {

bool StartsWord(char32_t previous) {
  return previous == U' ' || previous == U'-' || previous == U',' || previous == U'.';
}

QString CaseOf(char32_t c, bool upper) {
  // Each code point goes through the locale on its own, as a one-character UTF-8 string.
  const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
  const platform::Locale& locale = platform::Locale::User();
  return QString::fromStdString(upper ? locale.Upper(utf8) : locale.Lower(utf8));
}

}  // namespace

QString CapitaliseWords(const QString& text) {
  // Working on code points keeps a character outside the Basic Multilingual Plane whole. The word
  // test looks at the previous input character, so "jean-paul" gives "Jean-Paul".
  const QList<uint> characters = text.toUcs4();
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < characters.size(); ++i) {
    const bool upper = i == 0 || StartsWord(characters[i - 1]);
    out += CaseOf(characters[i], upper);
  }
  return out;
}

QString FieldAt(const QString& text, QChar separator, int k) {
  if (k < 1) return {};
  // split keeps empty fields: for "a,,b", k = 2 gives an empty text, k = 3 gives "b" and k = 4 is
  // beyond the end.
  const QStringList fields = text.split(separator);
  return k <= fields.size() ? fields[k - 1] : QString();
}

int SeparatorCount(const QString& text, QChar separator) {
  return static_cast<int>(text.count(separator));
}

QString RemoveCharacters(const QString& text, const QString& set) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (!set.contains(c)) out += c;
  }
  return out;
}

int GreaterOf(int a, int b) {
  return a > b ? a : b;
}

QString MinutesAsTimeText(int minutes, const QString& separator) {
  // The magnitude is computed in long long so that the lowest int has a positive counterpart. For
  // example -75 becomes 75, which splits into 01 and 15; 6000 gives "100:00", because two digits
  // is only the minimum.
  const long long magnitude = std::llabs(static_cast<long long>(minutes));
  const QString hours = QStringLiteral("%1").arg(magnitude / 60, 2, 10, QLatin1Char('0'));
  const QString rest = QStringLiteral("%1").arg(magnitude % 60, 2, 10, QLatin1Char('0'));
  return (minutes < 0 ? QStringLiteral("-") : QString()) + hours + separator + rest;
}

}  // namespace ombrel::app
