// The agenda on a real file system that fills up (a small tmpfs): tasks are
// added until the disk is full. Every task whose save returned is in the
// file, the one refused is not, and once space is freed saving works again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "agenda/cursor_agenda.h"
#include "agenda_fixture.h"
#include "engine/container/container_check.h"
#include "engine/container/engine_error.h"
#include "support/small_disk.h"

namespace ombrel::agenda {
namespace {

// Tasks are spread over the 31 days from kFirstDay, and SavedTexts reads back exactly those days,
// so every appended task is one that SavedTexts can see.
const app::DateValue kFirstDay = app::EncodeDate(2024, 1, 1);
constexpr int kDays = 31;

// Gathers the text of every task on the 31 days from kFirstDay. Set order and duplicates don't
// matter, because each appended text carries its own index i.
std::set<QString> SavedTexts(CursorAgenda& agenda) {
  std::set<QString> texts;
  for (int d = 0; d < kDays; ++d)
    for (const TaskRow& row : agenda.TasksOf(kFirstDay + d)) texts.insert(row.texte);
  return texts;
}

TEST(FullDiskTest, TasksSavedUntilTheDiskIsFullStayAndSavingWorksAgainOnceSpaceIsFreed) {
  ombrel::test::TempDir dir;
  const std::string folder = dir.file("disque");
  std::filesystem::create_directory(folder);
  ombrel::test::SmallDisk disk(folder, 1024 * 1024);
  // The test is skipped, not failed, when the small tmpfs cannot be mounted; Why() says what went
  // wrong.
  if (!disk.Mounted()) GTEST_SKIP() << "this test needs a small tmpfs, and " << disk.Why();
  const std::string path = folder + "/Jours.edb";
  test::AgendaFixture::CreateEmptyDatabase(path);
  // The filler file is written after the empty database exists, and deleting it later is what
  // frees space for the final save.
  disk.Fill("remplissage", 128 * 1024);

  std::set<QString> saved;
  {
    AgendaDatabase database;
    database.DataBase().SetDatabaseFileName(path);
    database.DataBase().Open();
    database.OpenTables();
    CursorAgenda agenda{database};
    engine::WriteFailure cause = engine::WriteFailure::kUnknown;
    // The loop keeps appending while saves succeed and stops at the first EngineWriteError whose
    // cause is not kUnknown. For example, i = 40 gives day kFirstDay + 9 and time (40 % 96) / 96 =
    // 40/96 of a day.
    for (int i = 0; cause == engine::WriteFailure::kUnknown; ++i) {
      ASSERT_LT(i, 100000) << "the disk never filled up";
      const QString text = QStringLiteral("tâche numéro %1 du mois de janvier").arg(i);
      try {
        agenda.AppendTask(TaskRow{0, kFirstDay + i % kDays, (i % 96) / 96.0, text, 255, -1, 0, 0});
        // The text is recorded only after AppendTask returned, so the refused task never enters
        // the expected set.
        saved.insert(text);
      } catch (const engine::EngineWriteError& error) {
        cause = error.cause();
      }
    }
    EXPECT_EQ(cause, engine::WriteFailure::kDiskFull);
    EXPECT_GT(saved.size(), 50u);
    std::printf("full disk: %zu tasks saved before the disk was full\n", saved.size());
    EXPECT_EQ(SavedTexts(agenda), saved) << "the agenda shows what was saved, nothing more";

    // No reopen happens here: after a refused write, the same agenda and database must accept a
    // new task once the filler is gone.
    std::filesystem::remove(folder + "/remplissage");
    const QString after = QStringLiteral("après avoir libéré de la place");
    agenda.AppendTask(TaskRow{0, kFirstDay, 0.5, after, 255, -1, 0, 0});
    saved.insert(after);
    database.Close();
  }
  // The block has closed the database. The container check must find no problems, and a fresh open
  // must show every saved text, including the one added after freeing space.
  EXPECT_EQ(engine::CheckContainer(path).problems, std::vector<std::string>{});
  AgendaDatabase database;
  database.DataBase().SetDatabaseFileName(path);
  database.DataBase().Open();
  database.OpenTables();
  CursorAgenda agenda{database};
  EXPECT_EQ(SavedTexts(agenda), saved);
}

}  // namespace
}  // namespace ombrel::agenda
