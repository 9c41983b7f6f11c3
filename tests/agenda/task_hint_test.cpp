// The day panel's task hint over the real data model.
#include "agenda/task_hint.h"

#include <gtest/gtest.h>

#include "agenda/cursor_agenda.h"
#include "agenda_fixture.h"
#include "app/legend.h"
#include "support/qt_print_to.h"

namespace ombrel::agenda {
namespace {

const app::DateValue kDay = app::EncodeDate(2024, 1, 25);  // a Thursday
const app::ColourValue kColour = app::kLegendColours[2];

class TaskHintTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.legende[2] = QStringLiteral("Travail"); }

  // A task at 09:00 on day; progId 0 starts a series of its own.
  int Add(app::DateValue day, int alarme, int progId = 0, int termine = 0, double heure = 0.375,
          const QString& texte = QStringLiteral("Réunion")) {
    return store.AppendTask({0, day, heure, texte, kColour, alarme, termine, progId});
  }
  QString Hint(int id, int column = 2) { return TaskHint(store, settings, id, column); }

  test::AgendaFixture fixture;
  CursorAgenda store{fixture.database};
  app::Settings settings;
};

TEST_F(TaskHintTest, BulletColumnGivesTheLegendLabel) {
  const int id = Add(kDay, -1, 0, 1);
  EXPECT_EQ(Hint(id, 1), "Travail") << "done or not, with or without alarm";
  const int unknown = store.AppendTask({0, kDay, 0, QStringLiteral("x"), 12345, 10, 0, 0});
  EXPECT_EQ(Hint(unknown, 1), "") << "a colour of no legend has no label";
}

TEST_F(TaskHintTest, AlarmLineAloneWhenNoLaterDayOfTheSeriesIsLeft) {
  const int first = Add(kDay - 3, 10);
  const int id = Add(kDay, 10, first);
  Add(kDay, 10, first, 0, 0.5);  // the same day is not a later day
  store.ClearTask(Add(kDay + 2, 10, first));  // a deleted occurrence is no later day
  EXPECT_EQ(Hint(id), "Alarme <b>00h10</b> minutes avant");
  EXPECT_EQ(Hint(Add(kDay, 90)), "Alarme <b>01h30</b> minutes avant");
}

// Twenty later days whose times fall as the days rise: the walk in time
// order meets the last eleven days first; the hint lists them in date order.
TEST_F(TaskHintTest, SeriesListsTheElevenLaterDaysFirstMetInDateOrderThenDots) {
  const int id = Add(kDay, 10);
  for (int d = 1; d <= 20; ++d) Add(kDay + d, 10, id, 0, 0.9 - d * 0.01);
  EXPECT_EQ(Hint(id),
            "<P align=\"center\">Alarme <b>00h10</b> minutes avant</P><P>-----------</P><P>"
            "Programmée aussi pour le(s)"
            "<BR>dimanche 4 févr. 2024<BR>lundi 5 févr. 2024<BR>mardi 6 févr. 2024<BR>mercredi 7 févr. 2024"
            "<BR>jeudi 8 févr. 2024<BR>vendredi 9 févr. 2024<BR>samedi 10 févr. 2024<BR>dimanche 11 févr. 2024"
            "<BR>lundi 12 févr. 2024<BR>mardi 13 févr. 2024<BR>mercredi 14 févr. 2024"
            "<BR>...</P>");
}

TEST_F(TaskHintTest, DotsFollowOnlyAFullList) {
  for (int later : {1, 10, 11}) {
    const int id = Add(kDay, 5);
    for (int d = 1; d <= later; ++d) Add(kDay + d, 5, id);
    const QString hint = Hint(id);
    EXPECT_EQ(hint.count(QStringLiteral("<BR>")), later + (later == 11 ? 1 : 0)) << later;
    EXPECT_EQ(hint.endsWith(QStringLiteral("<BR>...</P>")), later == 11) << later;
  }
}

TEST_F(TaskHintTest, NoHintWithoutALeadForADoneTaskOrOffAnyTask) {
  const struct {
    const char* what;
    int alarme, termine;
  } cases[] = {{"A l'heure", 0, 0}, {"no alarm", -1, 0}, {"done", 10, 1}};
  for (const auto& c : cases) {
    const int id = Add(kDay, c.alarme, 0, c.termine);
    Add(kDay + 1, c.alarme, id);
    EXPECT_EQ(Hint(id), "") << c.what;
  }
  const int id = Add(kDay, 10);
  EXPECT_EQ(Hint(id, 0), "") << "column 0";
  EXPECT_EQ(Hint(0), "") << "a row without task";
  EXPECT_EQ(Hint(999), "") << "a task that has gone";
}

}  // namespace
}  // namespace ombrel::agenda
