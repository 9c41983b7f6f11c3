#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <string>

#include "app/pass_dialog.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

// Answers the next password dialogs: each entry a password to type, or empty
// for Cancel.
void AnswerDialogs(std::vector<std::string> answers, int* shown) {
  QTimer::singleShot(20, [answers, shown]() mutable {
    auto* dialog = dynamic_cast<TPassDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (!answers.empty()) AnswerDialogs(answers, shown);
      return;
    }
    ++*shown;
    EXPECT_EQ(dialog->windowTitle(), "Table authentication");
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    if (answer.empty()) {
      dialog->reject();
    } else {
      dialog->PasswordEdit()->setText(QString::fromStdString(answer));
      dialog->accept();
    }
    if (!answers.empty()) AnswerDialogs(answers, shown);
  });
}

class PassDialogTest : public ::testing::Test {
 protected:
  PassDialogTest() {
    InstallTablePasswordDialog();
    database.SetDatabaseName("SECRET");
    database.SetDatabaseFileName(folder.file("Jours.edb"));
    database.Open();
    engine::TVelaTable table;
    table.SetDatabaseName("SECRET");
    table.SetTableName("TACHE");
    table.FieldDefs().Add("texte", engine::ftString, 40);
    table.SetEncrypted(true);
    table.SetPassword("sésame");
    table.CreateTable();
    table.Open();
    table.Append();
    table.FieldByName("texte").SetAsString("secret");
    table.Post();
    table.Close();
    database.Close();
  }
  ~PassDialogTest() override { engine::TVelaDatabase::SetPasswordDialog({}); }

  test::TempDir folder;
  engine::TVelaDatabase database;
};

TEST_F(PassDialogTest, RepairAsksUntilPasswordFits) {
  int shown = 0;
  AnswerDialogs({"faux", "sésame"}, &shown);
  std::string log;
  EXPECT_TRUE(database.RepairDatabase(log, false));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(log, "");
}

TEST_F(PassDialogTest, CancelEndsRepair) {
  int shown = 0;
  AnswerDialogs({""}, &shown);
  std::string log;
  EXPECT_FALSE(database.RepairDatabase(log, false));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(log, "\r\nRepairDatabase cancelled. Original database file restored.");
}

}  // namespace
}  // namespace ombrel::app
