/*
 * Tests the engine's dialog hooks once the application's dialogs are installed. A failure to close
 * a table must surface as an error message box. Adding an index to a table that holds records must
 * show the index-building window, captioned with the table's name, and remove it when the build is
 * done. The fixture installs the dialogs before each test and clears all three engine hooks
 * afterwards.
 */
#include "app/engine_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

#include "app/form_build_index.h"
#include "engine/access/vela_dataset.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/table/table_hooks.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

// Collects the index-building windows that are still visible among the top-level widgets, so a
// test can tell whether any was left open.
std::vector<TFormBuildIndex*> BuildIndexForms() {
  std::vector<TFormBuildIndex*> forms;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TFormBuildIndex*>(widget); form != nullptr && form->isVisible()) forms.push_back(form);
  return forms;
}

class EngineDialogsTest : public ::testing::Test {
 protected:
  // Each test starts with the application's handlers placed in the engine's hooks.
  EngineDialogsTest() { InstallEngineDialogs(); }
  ~EngineDialogsTest() override {
    // Reset to empty so that no handler outlives its test.
    engine::TTableHooks::SetCloseErrorHandler({});
    engine::TVelaDataset::SetBuildIndexesDisplay({});
    engine::TVelaDatabase::SetPasswordDialog({});
  }
  // Captures each message box as a "kind, tab, text" line instead of showing it.
  test::MessageLog messages_;
};

TEST_F(EngineDialogsTest, CloseFailureIsShownInAnErrorBox) {
  engine::TTableHooks::ReportCloseError(
      "TVelaDataManager.CloseTable - Cannot flush changes. Probably the table is opened by other application.");
  // A close error appears as a single box of kind "error" that carries the engine's text
  // unchanged.
  EXPECT_EQ(messages_.Lines(),
            QStringList{"error\tTVelaDataManager.CloseTable - Cannot flush changes. Probably the table is opened by "
                        "other application."});
}

// Watches the index-building windows as they are shown.
class BuildWindowWatch : public QObject {
 public:
  // The filter is installed on the application object, so it sees events sent to every object,
  // including windows created later.
  BuildWindowWatch() { QApplication::instance()->installEventFilter(this); }
  ~BuildWindowWatch() override { QApplication::instance()->removeEventFilter(this); }
  QStringList shown;  // caption and label of each window shown

 protected:
  // Records one entry per Show event of an index-building window. It returns false so that the
  // window still shows.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* form = dynamic_cast<TFormBuildIndex*>(watched);
    if (form != nullptr && event->type() == QEvent::Show)
      shown << form->windowTitle() + "|" + form->tableLabel()->text();
    return false;
  }
};

// Adding an index to a table with records builds it: the window shows the
// table's name while it works and is gone at the end, at 100 %.
TEST_F(EngineDialogsTest, IndexBuildShowsItsWindowUntilTheEnd) {
  test::TempDir folder;
  engine::TVelaDatabase database;
  database.SetDatabaseName("BUILD");
  database.SetDatabaseFileName(folder.file("Build.edb"));
  database.Open();
  engine::TVelaTable table;
  table.SetDatabaseName("BUILD");
  table.SetTableName("TACHE");
  table.FieldDefs().Add("texte", engine::ftString, 40);
  table.CreateTable();
  table.Open();
  // Fifty appended and posted rows give the new index records to build.
  for (int i = 0; i < 50; ++i) {
    table.Append();
    table.FieldByName("texte").SetAsString("tâche " + std::to_string(i));
    table.Post();
  }

  // The watch starts only after the rows are written, so it sees nothing but the windows that the
  // index build opens.
  BuildWindowWatch watch;
  table.AddIndex("ind_texte", "texte");
  // Exactly one Show: the build opened a single window, captioned with the table's name.
  EXPECT_EQ(watch.shown, QStringList{"Building indexes...|TACHE"});
  // By the time the call returns, no building window is still visible.
  EXPECT_TRUE(BuildIndexForms().empty());
  table.Close();
}

}  // namespace
}  // namespace ombrel::app
