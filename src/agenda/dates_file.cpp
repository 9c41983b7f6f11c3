/*
 * Reads and checks DATES.TXT. Load finds the file by name without regard to case and hands its
 * bytes to Parse. Parse decodes the text, splits it into lines and checks each day line in order.
 * At the first fault, Fail records the problem and the line and empties the day list, so callers
 * see either every day or none. Warning turns the recorded problem into the French message.
 */
#include "agenda/dates_file.h"

#include <QDir>
#include <QFile>
#include <map>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "platform/text_encoding.h"

namespace ombrel::agenda {

namespace {

bool IsDigits(const QString& line, int from, int count) {
  for (int i = from; i < from + count; ++i) {
    // isDigit also accepts non-ASCII digits; the 0x7F bound keeps only '0' to '9'.
    if (!line[i].isDigit() || line[i].unicode() > 0x7F) return false;
  }
  return true;
}

bool IsSeparator(QChar c) { return c == u'-' || c == u'.' || c == u'/'; }

}  // namespace

std::optional<QString> DatesFile::FindIn(const QString& folder) {
  const QDir dir(folder);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    // When several names differ only in case, the first one the listing returns is used.
    if (name.compare(QStringLiteral("dates.txt"), Qt::CaseInsensitive) == 0) return dir.filePath(name);
  }
  return std::nullopt;
}

DatesFile DatesFile::Load(const QString& folder) {
  const std::optional<QString> path = FindIn(folder);
  QFile file(path.value_or(QString()));
  // A file that exists but cannot be opened counts as missing.
  if (!path || !file.open(QIODevice::ReadOnly)) {
    DatesFile missing;
    missing.Fail(Problem::kMissing, 0);
    return missing;
  }
  return Parse(file.readAll());
}

// For example, "a\r\nb\rc\n" gives "a", "b", "c". Empty lines between terminators are kept as
// empty strings, but a last line without a terminator is kept only if it is not empty.
std::vector<QString> DatesFile::SplitLines(const QString& text) {
  std::vector<QString> lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(current);
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.isEmpty()) lines.push_back(current);
  return lines;
}

bool DatesFile::HasDateLayout(const QString& line) {
  // For example, "2024/03/05" passes, while "5/3/2024" fails at its first four characters.
  return line.size() >= 10 && IsDigits(line, 0, 4) && IsSeparator(line[4]) && IsDigits(line, 5, 2) &&
         IsSeparator(line[7]) && IsDigits(line, 8, 2);
}

void DatesFile::Fail(Problem problem, int line, int otherLine) {
  m_problem = problem;
  m_problemLine = line;
  m_otherLine = otherLine;
  // The day list is cleared so that a faulty file never offers part of its days.
  m_lines.clear();
}

DatesFile DatesFile::Parse(const QByteArray& content) {
  const std::string_view bytes(content.constData(), static_cast<size_t>(content.size()));
  // The text is read as UTF-8 only when its bytes are valid UTF-8; any other byte sequence goes
  // through the Windows-1252 conversion.
  const QString text = platform::IsValidUtf8(bytes) ? QString::fromUtf8(content)
                                                    : QString::fromStdString(platform::Windows1252ToUtf8(bytes));
  const std::vector<QString> lines = SplitLines(text);
  DatesFile file;
  if (lines.size() < 2 || !HasDateLayout(lines[1])) {
    file.Fail(Problem::kFormat, 2);
    return file;
  }
  std::map<app::DateValue, int> seen;
  for (size_t i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const int number = static_cast<int>(i) + 1;
    if (line.isEmpty()) continue;  // blank lines (often at the end) list no day
    const QDate date = line.size() >= 10 && IsDigits(line, 0, 4) && IsDigits(line, 5, 2) && IsDigits(line, 8, 2)
                           ? QDate(line.mid(0, 4).toInt(), line.mid(5, 2).toInt(), line.mid(8, 2).toInt())
                           : QDate();
    if (!date.isValid()) {
      file.Fail(Problem::kBadDate, number);
      return file;
    }
    // For example, "2024-12-25;FV;Noël" gives ferie 3 and titre "Noël". A title is cut at its next
    // ";".
    const QStringList fields = line.split(u';');
    const QString marks = fields.size() > 1 ? fields[1] : QString();
    DatesLine day;
    day.lineNumber = number;
    day.quand = app::DateValueOf(date);
    day.ferie = (marks.contains(u'F') ? 1 : 0) + (marks.contains(u'V') ? 2 : 0);
    day.titre = fields.size() > 2 ? fields[2] : QString();
    // The length is measured after conversion to the stored text, the form the table holds.
    if (static_cast<int>(ToStoredText(day.titre).size()) > AgendaSchema::kTitreSize) {
      file.Fail(Problem::kTitleTooLong, number);
      return file;
    }
    // seen maps each date to the line that first listed it, so a duplicate reports both line
    // numbers.
    if (const auto [it, inserted] = seen.emplace(day.quand, number); !inserted) {
      file.Fail(Problem::kDuplicateDay, number, it->second);
      return file;
    }
    file.m_lines.push_back(std::move(day));
  }
  return file;
}

QString DatesFile::Warning() const {
  switch (m_problem) {
    case Problem::kNone:
      return {};
    case Problem::kMissing:
      return QStringLiteral("Le fichier DATES.TXT est introuvable\n\rdans le dossier de l'application");
    case Problem::kFormat:
      return QStringLiteral("Le format des dates est incorrect dans le fichier DATES.TXT\n\rUtilisez DD/MM/YYYY");
    case Problem::kBadDate:
      return QStringLiteral("La ligne %1 du fichier DATES.TXT ne donne pas une date valide\n\r"
                            "Aucun jour n'a été modifié")
          .arg(m_problemLine);
    case Problem::kTitleTooLong:
      return QStringLiteral("Le titre de la ligne %1 du fichier DATES.TXT dépasse %2 caractères\n\r"
                            "Aucun jour n'a été modifié")
          .arg(m_problemLine)
          .arg(AgendaSchema::kTitreSize);
    case Problem::kDuplicateDay:
      return QStringLiteral("La ligne %1 du fichier DATES.TXT répète la date de la ligne %2\n\r"
                            "Aucun jour n'a été modifié")
          .arg(m_problemLine)
          .arg(m_otherLine);
  }
  // Reached only for a value outside the listed problems.
  return {};
}

}  // namespace ombrel::agenda
