/*
 * Tests the iCalendar import and export of the agenda. Export-then-import must round-trip tasks,
 * series and colours, and the exported properties, UIDs, alarms and time zones are checked. Sample
 * files from other agendas are imported through a parameterised suite. Refused files must name
 * their problem. Duplicates, cut texts, alarms, recurrence exceptions and local-time conversion
 * are checked, and a Python icalendar script both reads an export and writes a file to import.
 * IcalImport is used in two steps: Read builds a plan against the target agenda, and Add writes
 * that plan.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTimeZone>
#include <map>

#include "agenda/cursor_agenda.h"
#include "agenda/ical_colour.h"
#include "agenda/ical_export.h"
#include "agenda/ical_import.h"
#include "agenda/memory_agenda.h"
#include "agenda_fixture.h"
#include "app/agenda_error.h"
#include "app/date_format.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "support/qt_files.h"
#include "support/temp_dir.h"

namespace ombrel::agenda {
namespace {

app::DateValue Day(int year, int month, int day) { return app::EncodeDate(year, month, day); }
// A time of day as a fraction of a day: At(9, 30) = 570 / 1440 ≈ 0.396, and At(18, 0) = 0.75.
app::DateValue At(int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; }

// A failed open is reported as a test failure, but an empty array is still returned.
QByteArray ReadData(const char* name) {
  QFile file(QStringLiteral(OMBREL_ICAL_DATA "/") + QString::fromLatin1(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// The zone and stamp time are fixed, so the output depends only on the tasks; the round-trip test
// compares two exports byte for byte.
QByteArray Export(const std::vector<TaskRow>& tasks) {
  return QByteArray::fromStdString(
      IcalExport::Calendar(tasks, QStringLiteral("Europe/Paris"), QDateTime(QDate(2024, 1, 25), QTime(10, 0))));
}

// Read is given the target agenda so it can skip tasks already there. Add then writes the plan,
// and the result covers 1900 to 2030.
std::vector<TaskRow> Imported(const QByteArray& bytes, MemoryAgenda& agenda) {
  IcalImport::Add(agenda, IcalImport::Read(bytes, agenda));
  return agenda.TasksBetween(Day(1900, 1, 1), Day(2030, 12, 31));
}

// The tasks that share a prog_id, as sets of texts and days: what a series
// is, whatever ids the agenda gave.
std::set<std::set<QString>> Series(const std::vector<TaskRow>& tasks) {
  // The key is text plus date, so the ids the agenda assigns play no part. All tasks with prog_id
  // 0 fall into one group together.
  std::map<int, std::set<QString>> byProgId;
  for (const TaskRow& task : tasks) byProgId[task.prog_id].insert(task.texte + app::QDateOf(task.quand).toString());
  std::set<std::set<QString>> series;
  for (const auto& [progId, members] : byProgId) series.insert(members);
  return series;
}

class IcalTest : public ::testing::Test {
 protected:
  // Legend names for indexes 2 and 7 become exported CATEGORIES and are matched on import.
  // TearDown clears them so no other test inherits them.
  void SetUp() override {
    app::CurrentSettings().legende = {};
    app::CurrentSettings().legende[2] = QStringLiteral("Travail");    // blue
    app::CurrentSettings().legende[7] = QStringLiteral("Santé");      // red
  }
  void TearDown() override { app::CurrentSettings().legende = {}; }
};

TEST_F(IcalTest, ExportThenImportIntoAnEmptyAgendaGivesTheSameTasks) {
  MemoryAgenda source;
  const app::ColourValue blue = app::kLegendColours[2];
  const app::ColourValue red = app::kLegendColours[7];
  source.AddTask({0, Day(2024, 3, 4), At(9, 30), QStringLiteral("Réunion à 9 h 30 (15 €)"), blue, 15, 0, 0});
  source.AddTask({0, Day(2024, 3, 4), 0, QStringLiteral("Anniversaire de Zoé"), app::kLegendColours[16], -1, 1, 0});
  source.AddTask({0, Day(2024, 3, 5), At(18, 0), QStringLiteral("Deux lignes\r\nseconde ligne"), red, 0, 1, 0});
  source.AddTask({0, Day(2024, 7, 1), At(0, 45), QStringLiteral("Tard"), app::kLegendColours[19], 45, 0, 0});
  const int first = source.AddTask({0, Day(2024, 3, 11), At(8, 0), QStringLiteral("Kiné"), red, 60, 0, 0});
  source.AddTask({0, Day(2024, 3, 18), At(8, 0), QStringLiteral("Kiné"), red, 60, 1, first});
  source.AddTask({0, Day(2024, 3, 25), At(8, 0), QStringLiteral("Kiné"), red, 60, 0, first});
  // A task with blank text is not exported, so it is removed from original before the comparison.
  source.AddTask({0, Day(2024, 3, 6), At(12, 0), QString(), red, 5, 1, 0});  // blank: not exported
  // Each legend colour gets a task on its own October day, so every colour makes the round trip.
  for (int legend = 1; legend <= app::kLegendCount; ++legend)
    source.AddTask({0, Day(2024, 10, legend), At(10, 0), QStringLiteral("Légende %1").arg(legend),
                    app::kLegendColours[legend - 1], -1, 0, 0});
  std::vector<TaskRow> original = source.TasksBetween(Day(2024, 1, 1), Day(2024, 12, 31));
  const QByteArray file = Export(original);
  original.erase(std::remove_if(original.begin(), original.end(), [](const TaskRow& t) { return t.texte.isEmpty(); }),
                 original.end());

  MemoryAgenda target;
  const std::vector<TaskRow> imported = Imported(file, target);
  ASSERT_EQ(imported.size(), original.size());
  for (size_t i = 0; i < original.size(); ++i) {
    SCOPED_TRACE(original[i].texte.toStdString());
    EXPECT_EQ(imported[i].quand, original[i].quand);
    // Times are compared through app::Milliseconds rather than as raw doubles.
    EXPECT_EQ(app::Milliseconds(imported[i].heure), app::Milliseconds(original[i].heure));
    EXPECT_EQ(imported[i].texte, original[i].texte);
    EXPECT_EQ(imported[i].alarme, original[i].alarme);
    EXPECT_EQ(imported[i].termine, original[i].termine);
    EXPECT_EQ(imported[i].couleur, original[i].couleur);
  }
  EXPECT_EQ(Series(imported), Series(original));
  EXPECT_EQ(Export(original), Export(original)) << "the same tasks give the same file, UIDs included";
}

TEST_F(IcalTest, ExportedEventsCarryTheChosenProperties) {
  // The UID is tache-<prog_id>-<id>. Id 12 has no series (prog_id 0), so its own id appears twice:
  // tache-12-12. The 09:30 Paris start is 08:30Z in March; minus the 10-minute alarm, that gives
  // ACKNOWLEDGED 08:20Z. The all-day task on 5 March ends on 6 March.
  const QString file = QString::fromUtf8(Export({
      {7, Day(2024, 3, 4), At(9, 30), QStringLiteral("Rendez-vous"), app::kLegendColours[2], 10, 1, 7},
      {9, Day(2024, 3, 5), 0, QStringLiteral("Congé"), app::kLegendColours[6], -1, 0, 7},
      {12, Day(2024, 3, 6), 0, QStringLiteral("Sans série"), app::kLegendColours[6], -1, 0, 0},
  }));
  for (const char* expected : {
           "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\n",
           "UID:tache-7-7@calendrier-ombrel\r\n",
           "DTSTART;TZID=Europe/Paris:20240304T093000\r\n",
           "DTEND;TZID=Europe/Paris:20240304T100000\r\n",
           "CATEGORIES:Travail\r\n",
           "COLOR:blue\r\n",
           "X-OMBREL-TERMINE:1\r\n",
           "TRIGGER:-PT10M\r\n",
           "ACKNOWLEDGED:20240304T082000Z\r\n",
           "UID:tache-7-9@calendrier-ombrel\r\n",
           "RELATED-TO:tache-7-7@calendrier-ombrel\r\n",
           "DTSTART;VALUE=DATE:20240305\r\n",
           "DTEND;VALUE=DATE:20240306\r\n",
           "COLOR:darkorange\r\n",
           "UID:tache-12-12@calendrier-ombrel\r\n",
       }) {
    EXPECT_TRUE(file.contains(QString::fromUtf8(expected))) << expected;
  }
  EXPECT_EQ(file.count(QStringLiteral("BEGIN:VALARM")), 1) << "a task without time never rings";
  // Only id 9, a series member other than the one whose id is the prog_id, carries RELATED-TO.
  EXPECT_EQ(file.count(QStringLiteral("RELATED-TO")), 1);
}

TEST_F(IcalTest, UnknownZoneGivesFloatingTimes) {
  // An empty zone name writes no VTIMEZONE, and the start is written as a floating time with no
  // TZID.
  const QString file = QString::fromStdString(IcalExport::Calendar(
      {{1, Day(2024, 3, 4), At(9, 30), QStringLiteral("a"), 0, -1, 0, 1}}, QString(), QDateTime(QDate(2024, 1, 1), QTime())));
  EXPECT_FALSE(file.contains(QStringLiteral("VTIMEZONE")));
  EXPECT_TRUE(file.contains(QStringLiteral("DTSTART:20240304T093000\r\n")));
}

TEST(IcalColourTest, EveryLegendComesBackFromItsColourName) {
  for (app::ColourValue legend : app::kLegendColours)
    EXPECT_EQ(LegendOfIcalColour(IcalColourName(legend)), legend) << IcalColourName(legend).toStdString();
  // A hex value or colour name that is not one of the legend names still maps to a legend colour;
  // text that is not a colour gives none.
  EXPECT_EQ(LegendOfIcalColour(QStringLiteral("#0000f0")), app::kLegendColours[2]);
  EXPECT_EQ(LegendOfIcalColour(QStringLiteral("crimson")), app::kLegendColours[7]);
  EXPECT_FALSE(LegendOfIcalColour(QStringLiteral("pas une couleur")));
}

// An imported task is compared by date, by HH:MM text, by text and by alarm minutes (-1 means no
// alarm).
struct ExpectedTask {
  app::DateValue quand;
  app::DateValue heure;
  const char* texte;
  int alarme;
};

struct OtherAgendaFile {
  const char* name;
  std::vector<ExpectedTask> tasks;
  int series;  // how many series the tasks form
};

class OtherAgendasTest : public IcalTest, public ::testing::WithParamInterface<OtherAgendaFile> {};

// Tasks from other agendas must come in not done and with the first legend colour.
TEST_P(OtherAgendasTest, ImportsToTheExpectedTasks) {
  const OtherAgendaFile& file = GetParam();
  MemoryAgenda agenda;
  const std::vector<TaskRow> tasks = Imported(ReadData(file.name), agenda);
  ASSERT_EQ(tasks.size(), file.tasks.size());
  for (size_t i = 0; i < tasks.size(); ++i) {
    SCOPED_TRACE(file.tasks[i].texte);
    EXPECT_EQ(app::QDateOf(tasks[i].quand), app::QDateOf(file.tasks[i].quand));
    EXPECT_EQ(app::HourMinuteText(tasks[i].heure), app::HourMinuteText(file.tasks[i].heure));
    EXPECT_EQ(tasks[i].texte, QString::fromUtf8(file.tasks[i].texte));
    EXPECT_EQ(tasks[i].alarme, file.tasks[i].alarme);
    EXPECT_EQ(tasks[i].termine, 0);
    EXPECT_EQ(tasks[i].couleur, app::kLegendColours[0]);
  }
  EXPECT_EQ(static_cast<int>(Series(tasks).size()), file.series);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OtherAgendasTest,
    ::testing::Values(
        OtherAgendaFile{"jours_feries.ics",
                        {{Day(2024, 1, 1), 0, "Jour de l'an", -1},
                         {Day(2024, 7, 14), 0, "Fête nationale", -1},
                         {Day(2024, 8, 15), 0, "Assomption", -1},
                         {Day(2024, 12, 25), 0, "Noël", -1}},
                        4},
        OtherAgendaFile{"piscine_hebdomadaire.ics",
                        {{Day(2024, 4, 2), At(18, 30), "Piscine", -1},
                         {Day(2024, 4, 9), At(18, 30), "Piscine", -1},
                         {Day(2024, 4, 23), At(18, 30), "Piscine", -1},
                         {Day(2024, 4, 30), At(18, 30), "Piscine", -1}},
                        1},
        OtherAgendaFile{"autre_fuseau.ics",
                        {{Day(2024, 1, 20), At(8, 30), "Visioconférence", -1},
                         {Day(2024, 6, 15), At(15, 0), "Appel avec New York", -1}},
                        2},
        OtherAgendaFile{"rappel_15_minutes.ics", {{Day(2024, 3, 12), At(10, 0), "Dentiste", 15}}, 1},
        OtherAgendaFile{"resume_plie.ics",
                        {{Day(2024, 2, 8), 0,
                          "Réunion trimestrielle du conseil d'école : bilan des sorties scolaires, kermesse de fin "
                          "d'année, élection des délégués, œuvres de la coopérative (12 €) et goûter préparé par "
                          "les élèves de CM2 ? salle polyvalente ?",
                          -1}},
                        1}),
    [](const ::testing::TestParamInfo<OtherAgendaFile>& info) {
      // The test name is the file name up to its first dot: jours_feries.ics becomes jours_feries.
      std::string name = info.param.name;
      name.erase(name.find('.'));
      return name;
    });

// Builds a calendar around the given lines of events.
QByteArray Calendar(const QString& events) {
  // The VCALENDAR header and footer are added around the events, all with CRLF line ends.
  return (QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Essai//FR\r\n") + events +
          QStringLiteral("END:VCALENDAR\r\n"))
      .toUtf8();
}

// The lines in more go just before END:VEVENT, so each must end with CRLF.
QString Event(const QString& uid, const QString& start, const QString& summary, const QString& more = {}) {
  return QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:%2\r\nSUMMARY:%3\r\n%4END:VEVENT\r\n")
      .arg(uid, start, summary, more);
}

TEST_F(IcalTest, FilesThatAreRefusedNameTheirProblem) {
  struct Case {
    QByteArray bytes;
    const char* problem;
  };
  const QByteArray good = Calendar(Event("a", "20240101T100000", "Bonne année"));
  // The five refusals are: text that is not iCalendar, a good file cut by 20 bytes (which loses
  // END:VCALENDAR), a date libical rejects, an event with no DTSTART, and a rule producing too
  // many occurrences.
  const Case cases[] = {
      {"Nom;Date\r\nBonne année;01/01/2024\r\n", "ce n'est pas un fichier iCalendar"},
      {good.left(good.size() - 20), "le fichier est incomplet"},
      {Calendar(Event("a", "2024-01-01 10:00", "Date mal écrite")), "libical y signale une erreur"},
      {Calendar(QStringLiteral("BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Sans début\r\nEND:VEVENT\r\n")),
       "l'événement « Sans début » n'a pas de date de début"},
      {Calendar(Event("c", "20240101T100000", "Chaque seconde", "RRULE:FREQ=SECONDLY\r\n")),
       "il donnerait plus de 100"},
  };
  for (const Case& c : cases) {
    MemoryAgenda agenda;
    try {
      IcalImport::Read(c.bytes, agenda);
      // Reaching this line means Read accepted a file it should have refused.
      ADD_FAILURE() << "accepted: " << c.problem;
    } catch (const app::AgendaError& error) {
      EXPECT_TRUE(error.message().startsWith(QStringLiteral("Ce fichier ne peut pas être importé : ")));
      EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.problem))) << error.message().toStdString();
    }
  }
}

TEST_F(IcalTest, ASecondImportAddsNothing) {
  MemoryAgenda agenda;
  const QByteArray file = ReadData("piscine_hebdomadaire.ics");
  IcalImport::Add(agenda, IcalImport::Read(file, agenda));
  const IcalImportPlan again = IcalImport::Read(file, agenda);
  // All four occurrences already in the agenda are counted in alreadyThere rather than planned
  // again.
  EXPECT_TRUE(again.tasks.empty());
  EXPECT_EQ(again.alreadyThere, 4);
  EXPECT_EQ(IcalImport::Preview(again, QStringLiteral("piscine.ics")),
            QStringLiteral("« piscine.ics » : 1 événement.\r\nAucune tâche ne sera ajoutée.\r\n"
                           "4 tâches déjà présentes dans l'agenda ne seront pas ajoutées."));
}

TEST_F(IcalTest, TheSameUidAndStartTwiceInAFileIsOneTask) {
  MemoryAgenda agenda;
  const IcalImportPlan plan = IcalImport::Read(
      Calendar(Event("a", "20240101T100000", "Une fois") + Event("a", "20240101T100000", "Une fois")), agenda);
  EXPECT_EQ(plan.tasks.size(), 1u);
  EXPECT_EQ(plan.alreadyThere, 1);
}

TEST_F(IcalTest, PreviewCountsTasksDaysCutTextsAndDatesLeftOut) {
  MemoryAgenda agenda;
  const QString tooLong = QString(300, u'é');
  // 300 é are cut to 255. The 2035 and 1899 dates fall outside 1900 to 2030 and are counted, not
  // planned. The preview's range runs from the first to the last planned date.
  const IcalImportPlan plan = IcalImport::Read(
      Calendar(Event("a", "20240105T100000", tooLong) + Event("b", "20240301T080000", "Fin") +
               Event("c", "20350101T080000", "Trop tard") + Event("d", "18991231T080000", "Trop tôt")),
      agenda);
  ASSERT_EQ(plan.tasks.size(), 2u);
  EXPECT_EQ(plan.tasks[0].task.texte, QString(255, u'é'));
  EXPECT_EQ(IcalImport::Preview(plan, QStringLiteral("x.ics")),
            QStringLiteral("« x.ics » : 4 événements.\r\n2 tâches seront ajoutées, du 05/01/2024 au 01/03/2024.\r\n"
                           "1 texte trop long sera coupé à 255 caractères.\r\n"
                           "2 dates hors des années 1900 à 2030 sont laissées de côté."));
}

TEST_F(IcalTest, TextsAreCutNeverInsideALineBreak) {
  MemoryAgenda agenda;
  // The 255th character is the CR of a CR LF pair.
  const QString text = QString(254, u'a') + QStringLiteral("\\nb");
  const IcalImportPlan plan = IcalImport::Read(Calendar(Event("a", "20240105T100000", text)), agenda);
  ASSERT_EQ(plan.tasks.size(), 1u);
  EXPECT_EQ(plan.tasks[0].task.texte, QString(254, u'a'));
  EXPECT_EQ(plan.cutTexts, 1);
}

TEST_F(IcalTest, AlarmsTriggersAndColoursFromOtherAgendas) {
  struct Case {
    QString more;
    QString start;
    int alarme;
    app::ColourValue couleur;
  };
  // These cases are read in the local time the expectations assume, UTC+1 in January. Case 1: 75
  // minutes before the 11:00 end is 09:45, which is 15 minutes before the 10:00 start. Case 2:
  // 08:45Z is 09:45, again 15 minutes. Case 3: a trigger after the start gives no alarm. Case 4:
  // 90 s gives 2 minutes. Case 5: a day before a 00:30 start gives 30 minutes. Case 6: the
  // category "santé" finds legend "Santé". Case 7: COLOR wins over CATEGORIES.
  const Case cases[] = {
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT75M\r\nDESCRIPTION:x\r\nEND:VALARM\r\n"
       "DTEND:20240105T110000\r\n",
       "20240105T100000", 15, app::kLegendColours[0]},
      {"BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;VALUE=DATE-TIME:20240105T084500Z\r\nEND:VALARM\r\n",
       "20240105T100000", 15, app::kLegendColours[0]},
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT5M\r\nDESCRIPTION:après\r\nEND:VALARM\r\n", "20240105T100000",
       -1, app::kLegendColours[0]},
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT90S\r\nDESCRIPTION:x\r\nEND:VALARM\r\n", "20240105T100000", 2,
       app::kLegendColours[0]},
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nDESCRIPTION:x\r\nEND:VALARM\r\n", "20240105T003000", 30,
       app::kLegendColours[0]},
      {"CATEGORIES:Personnel,santé\r\n", "20240105T100000", -1, app::kLegendColours[7]},
      {"COLOR:tomato\r\nCATEGORIES:Travail\r\n", "20240105T100000", -1, app::kLegendColours[18]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more.toStdString());
    MemoryAgenda agenda;
    const IcalImportPlan plan = IcalImport::Read(Calendar(Event("a", c.start, "Tâche", c.more)), agenda);
    ASSERT_EQ(plan.tasks.size(), 1u);
    EXPECT_EQ(plan.tasks[0].task.alarme, c.alarme);
    EXPECT_EQ(plan.tasks[0].task.couleur, c.couleur);
  }
}

TEST_F(IcalTest, ReplacedAndCancelledOccurrences) {
  MemoryAgenda agenda;
  // Four daily occurrences from 1 January. The one on the 2nd moves to the 3rd at 15:00, the one
  // on the 4th is cancelled, and the cancelled event x gives nothing. That leaves three tasks, and
  // the moved one stays in the series.
  const IcalImportPlan plan = IcalImport::Read(
      Calendar(Event("r", "20240101T100000", "Cours", "RRULE:FREQ=DAILY;COUNT=4\r\n") +
               Event("r", "20240103T150000", "Cours déplacé", "RECURRENCE-ID:20240102T100000\r\n") +
               Event("r", "20240104T100000", "Cours", "RECURRENCE-ID:20240104T100000\r\nSTATUS:CANCELLED\r\n") +
               Event("x", "20240110T100000", "Annulé", "STATUS:CANCELLED\r\n")),
      agenda);
  QStringList got;
  for (const ImportedTask& t : plan.tasks)
    got << app::QDateOf(t.task.quand).toString(Qt::ISODate) + " " + app::HourMinuteText(t.task.heure) + " " +
               t.task.texte;
  EXPECT_EQ(got, (QStringList{"2024-01-01 10:00 Cours", "2024-01-03 10:00 Cours", "2024-01-03 15:00 Cours déplacé"}));
  EXPECT_EQ(plan.tasks[0].series, plan.tasks[2].series);
}

TEST_F(IcalTest, StartsAreConvertedToLocalTime) {
  // The expected local times imply UTC+2 in June and UTC+1 at the new year, so the Z time crosses
  // into 2025.
  const std::pair<const char*, const char*> cases[] = {
      {"DTSTART;TZID=America/New_York:20240615T090000", "2024-06-15 15:00"},  // a zone libical knows by name
      {"DTSTART:20241231T233000Z", "2025-01-01 00:30"},
      {"DTSTART:20240615T090000", "2024-06-15 09:00"},  // floating
      {"DTSTART;VALUE=DATE:20240615", "2024-06-15 00:00"},
  };
  for (const auto& [start, local] : cases) {
    MemoryAgenda agenda;
    const QString event = QStringLiteral("BEGIN:VEVENT\r\nUID:z\r\nDTSTAMP:20240101T000000Z\r\n%1\r\n"
                                         "SUMMARY:Heure\r\nEND:VEVENT\r\n")
                              .arg(QString::fromLatin1(start));
    const IcalImportPlan plan = IcalImport::Read(Calendar(event), agenda);
    ASSERT_EQ(plan.tasks.size(), 1u) << start;
    EXPECT_EQ(app::QDateOf(plan.tasks[0].task.quand).toString(Qt::ISODate) + " " +
                  app::HourMinuteText(plan.tasks[0].task.heure),
              QString::fromLatin1(local))
        << start;
  }
}

TEST_F(IcalTest, AnEndlessRuleStopsAtTheLastYearTheAgendaShows) {
  MemoryAgenda agenda;
  const IcalImportPlan plan =
      IcalImport::Read(Calendar(Event("y", "20200214", "Saint-Valentin", "RRULE:FREQ=YEARLY\r\n")), agenda);
  // A yearly rule with no end runs from 2020 through app::kLastAgendaYear, one task per year; 11
  // tasks means kLastAgendaYear is 2030.
  ASSERT_EQ(plan.tasks.size(), 11u);
  EXPECT_EQ(app::QDateOf(plan.last), QDate(app::kLastAgendaYear, 2, 14));
}

// Runs the second iCalendar library (ical_interop.py, over Python's
// icalendar) and answers what it printed; fails the test when it fails.
QStringList Interop(const char* command, const QString& path) {
  // The script path, the command and the file are its arguments. The test waits up to 60 s, and
  // empty output lines are dropped.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(OMBREL_ICAL_INTEROP), QString::fromLatin1(command), path});
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
  lines.removeAll(QString());
  return lines;
}

TEST_F(IcalTest, AnotherLibraryReadsOurExportWithoutErrors) {
  const app::ColourValue red = app::kLegendColours[7];
  const QByteArray file = Export({
      {4, Day(2024, 3, 31), At(9, 30), QStringLiteral("Kiné, « séance »\r\nau cabinet"), red, 15, 1, 4},
      {6, Day(2024, 4, 7), At(9, 30), QStringLiteral("Kiné, « séance »\r\nau cabinet"), red, 0, 0, 4},
      {9, Day(2024, 12, 25), 0, QStringLiteral("Noël"), app::kLegendColours[0], -1, 0, 9},
  });
  ombrel::test::TempDir dir;
  const QString path = QString::fromStdString(dir.file("export.ics"));
  ombrel::test::Spit(path, file);
  // Each line has fields separated by |: UID, start in UTC (09:30 Paris on 31 March 2024 is
  // 07:30Z), text, category, colour, alarm as a Python timedelta (15 minutes before prints as "-1
  // day, 23:45:00"), done flag, related UID and an end-after-start check.
  EXPECT_EQ(Interop("read", path),
            (QStringList{
                "zones Europe/Paris",
                "tache-4-4@calendrier-ombrel|2024-03-31T07:30Z|Kiné, « séance »\\nau cabinet|Santé|red|-1 day, "
                "23:45:00|1||end>start",
                "tache-4-6@calendrier-ombrel|2024-04-07T07:30Z|Kiné, « séance »\\nau cabinet|Santé|red|0:00:00||"
                "tache-4-4@calendrier-ombrel|end>start",
                "tache-9-9@calendrier-ombrel|2024-12-25|Noël||||||end>start",
            }));
}

TEST_F(IcalTest, AFileWrittenByAnotherLibraryImports) {
  ombrel::test::TempDir dir;
  const QString path = QString::fromStdString(dir.file("python.ics"));
  Interop("write", path);
  MemoryAgenda agenda;
  QStringList got;
  for (const TaskRow& task : Imported(ombrel::test::Slurp(path), agenda))
    got << app::QDateOf(task.quand).toString(Qt::ISODate) + " " + app::HourMinuteText(task.heure) + " " +
               QString::number(task.alarme) + " " + task.texte.left(30);
  // Each row holds the date, time, alarm minutes and the first 30 characters of text; all-day
  // tasks show 00:00 and -1.
  EXPECT_EQ(got, (QStringList{"2024-03-20 20:00 45 Répétition de la chorale – sal",
                              "2024-04-03 20:00 45 Répétition de la chorale – sal",
                              "2024-04-10 20:00 45 Répétition de la chorale – sal",
                              "2024-05-09 00:00 -1 Ascension", "2024-07-01 07:15 -1 Vol pour Lisbonne"}));
}

TEST(IcalDatabaseTest, ImportedTasksAreInTheFileWhenAddReturns) {
  test::AgendaFixture fixture;
  CursorAgenda agenda(fixture.database);
  IcalImport::Add(agenda, IcalImport::Read(ReadData("piscine_hebdomadaire.ics"), agenda));
  std::set<int> progIds;
  int count = 0;
  // ReadCopy reads the TACHE table back from the file, so the count proves that Add wrote all four
  // rows, sharing one prog_id.
  fixture.ReadCopy("TACHE", [&](engine::TVelaTable& table) {
    for (table.First(); !table.Eof(); table.Next()) {
      ++count;
      progIds.insert(table.FieldByName("prog_id").AsInteger());
    }
  });
  EXPECT_EQ(count, 4);
  EXPECT_EQ(progIds.size(), 1u) << "one series";
}

}  // namespace
}  // namespace ombrel::agenda
