#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "app/date_helpers.h"

namespace ombrel::agenda {

// One day line of DATES.TXT.
struct DatesLine {
  int lineNumber = 0;  // 1 is the header
  app::DateValue quand = 0;
  int ferie = 0;  // 1 "F" anywhere in field 2, + 2 "V" anywhere in field 2
  QString titre;  // field 3, up to the next ";"
};

// The file DATES.TXT: a header line, then one day per line as
// "YYYY?MM?DD;marks;title" (the separators "-", "." or "/"). Lines end with
// CR LF, CR or LF. A file that is valid UTF-8 is read as UTF-8, any other
// as Windows-1252.
//
// Every day line is checked before anything is used: the second line for
// the layout of its date, every line for a date that exists, a title that
// fits the table and a day not listed twice. The first fault found is the
// file's Problem; its warning names the line.
class DatesFile {
 public:
  enum class Problem { kNone, kMissing, kFormat, kBadDate, kTitleTooLong, kDuplicateDay };

  // The path of the file named "dates.txt" without regard to case in folder,
  // or nothing.
  static std::optional<QString> FindIn(const QString& folder);
  // Reads and checks the file of folder.
  static DatesFile Load(const QString& folder);
  static DatesFile Parse(const QByteArray& content);

  Problem problem() const { return m_problem; }
  int problemLine() const { return m_problemLine; }
  int otherLine() const { return m_otherLine; }  // the first listing of a duplicate day
  // The French warning for problem() (empty for kNone).
  QString Warning() const;
  const std::vector<DatesLine>& lines() const { return m_lines; }

 private:
  static std::vector<QString> SplitLines(const QString& text);
  static bool HasDateLayout(const QString& line);
  void Fail(Problem problem, int line, int otherLine = 0);

  Problem m_problem = Problem::kNone;
  int m_problemLine = 0;
  int m_otherLine = 0;
  std::vector<DatesLine> m_lines;
};

}  // namespace ombrel::agenda
