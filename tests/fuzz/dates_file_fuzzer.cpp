// Imports arbitrary bytes as DATES.TXT into the days of 2012 of a real
// agenda database, the way "Valeurs initiales" does, and checks the outcome
// against a model of the day table: a refused file leaves every row as it
// was and shows one warning; an accepted one replaces the rows of 2012 by
// the days it lists, each with marks 0 to 3 and its title as stored, and
// leaves the other years alone. Any other outcome traps; any exception is a
// crash.
//
// The database, made once in a temporary folder: JOUR with a few rows in
// 2011, 2012 and 2013. The model follows every import, so no input needs
// the table put back.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "agenda/agenda_database.h"
#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "agenda/cursor_agenda.h"
#include "agenda/dates_file.h"
#include "app/date_helpers.h"
#include "app/process_state.h"
#include "engine/access/field.h"
#include "run_folder.h"

namespace {

using namespace ombrel;
using Rows = std::map<app::DateValue, std::pair<int, QString>>;  // quand -> ferie, titre

const app::DateValue kFirst = app::EncodeDate(2012, 1, 1);
const app::DateValue kLast = app::EncodeDate(2012, 12, 31);

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_dates_file: %s\n", what);
  std::abort();
}

class Agenda {
 public:
  Agenda() {
    folder_ = fuzz::RunFolder("ombrel_fuzz_dates_file");
    messages_ = QString::fromStdString((folder_ / "messages.txt").string());
    qputenv("OMBREL_TEST_MESSAGES", messages_.toUtf8());
    app::SetDataFolder(QString::fromStdString(folder_.string()) + u'/');

    const std::string path = (folder_ / "Jours.edb").string();
    engine::TVelaDatabase creator;
    creator.SetDatabaseName("FUZZ_CREATE");
    creator.SetDatabaseFileName(path);
    creator.CreateDatabase();
    creator.Open();
    agenda::AgendaSchema::CreateTables("FUZZ_CREATE");
    creator.Close();
    // Never freed: the engine's static sessions still reach them at exit.
    database_ = new agenda::AgendaDatabase();
    database_->DataBase().SetDatabaseFileName(path);
    database_->DataBase().Open();
    database_->OpenTables();
    store_ = new agenda::CursorAgenda(*database_);
    for (const auto& [day, ferie, titre] : {std::tuple{app::EncodeDate(2011, 12, 31), 1, "Veille"},
                                            std::tuple{app::EncodeDate(2012, 5, 1), 1, "Travail"},
                                            std::tuple{app::EncodeDate(2012, 8, 15), 3, "Assomption"},
                                            std::tuple{app::EncodeDate(2013, 1, 1), 1, "Nouvel an"}}) {
      engine::TVelaTable& jour = database_->tableJour();
      jour.Append();
      jour.FieldByName("quand").SetAsDateTime(day);
      jour.FieldByName("ferie").SetAsInteger(ferie);
      jour.FieldByName("titre").SetAsString(titre);
      jour.Post();
      model_[day] = {ferie, QString::fromLatin1(titre)};
    }
  }

  void Import(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Write(QString::fromStdString((folder_ / "DATES.TXT").string()), bytes);
    Write(messages_, {});
    const bool imported = store_->ImportDays(kFirst, kLast);
    const agenda::DatesFile file = agenda::DatesFile::Parse(bytes);
    if (imported != (file.problem() == agenda::DatesFile::Problem::kNone)) Fail("import and check disagree");
    const QByteArray shown = Read(messages_);
    if (!imported) {
      if (!shown.startsWith("warning\t") || shown.count('\n') != 1) Fail("a refused file shows no warning");
    } else {
      if (!shown.isEmpty()) Fail("an accepted file shows a message");
      model_.erase(model_.lower_bound(kFirst), model_.upper_bound(kLast));
      for (const agenda::DatesLine& line : file.lines()) {
        if (line.ferie < 0 || line.ferie > 3) Fail("marks out of range");
        if (line.titre.contains(u';') || line.titre.contains(u'\r') || line.titre.contains(u'\n'))
          Fail("a title runs over its field");
        if (line.quand != app::WholeDay(line.quand)) Fail("a day is not whole");
        if (line.quand < kFirst || line.quand > kLast) continue;
        model_[line.quand] = {line.ferie, Stored(line.titre)};
      }
    }
    if (TableRows() != model_)
      Fail(imported ? "the year's rows are not the file's" : "a refused file changed rows");
  }

 private:
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      Fail("cannot write");
  }
  // A title as the text field gives it back: in Windows-1252, up to its
  // first NUL.
  static QString Stored(const QString& titre) {
    const QString text = agenda::FromStoredText(agenda::ToStoredText(titre));
    return text.left(text.indexOf(QChar(0)));
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  Rows TableRows() {
    Rows rows;
    engine::TVelaTable& jour = database_->tableJour();
    for (jour.First(); !jour.Eof(); jour.Next()) {
      const app::DateValue day = jour.FieldByName("quand").AsDateTime();
      if (rows.count(day) != 0) Fail("a day has two rows");
      rows[day] = {jour.FieldByName("ferie").AsInteger(),
                   agenda::FromStoredText(jour.FieldByName("titre").AsString())};
    }
    return rows;
  }

  std::filesystem::path folder_;
  QString messages_;
  agenda::AgendaDatabase* database_ = nullptr;
  agenda::CursorAgenda* store_ = nullptr;
  Rows model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Agenda agenda;
  agenda.Import(data, size);
  return 0;
}
