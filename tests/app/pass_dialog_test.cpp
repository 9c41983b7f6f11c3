/*
 * Tests the password dialog that the engine calls when repairing a database holding an encrypted
 * table. The fixture installs the dialog, then creates and closes a database with one encrypted,
 * password-protected table of one row. DialogAnswers intercepts each dialog as it is shown and
 * answers from its list, so that the repair keeps asking until a password fits and stops on
 * Cancel.
 */
#include "app/pass_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <string>

#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

// Answers the password dialogs as they open: each entry a password to type,
// or empty for Cancel. A dialog beyond the list is cancelled and fails the
// test, so that no dialog is left waiting.
class DialogAnswers : public QObject {
 public:
  // The event filter sees every object's events, so dialogs created later inside the engine are
  // caught.
  explicit DialogAnswers(std::vector<std::string> answers) : m_answers(std::move(answers)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~DialogAnswers() override { QApplication::instance()->removeEventFilter(this); }
  int shown() const { return m_shown; }

 protected:
  // Takes answers in order, one per dialog shown. When the list runs out, an empty answer cancels
  // the extra dialog instead of leaving it waiting.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = dynamic_cast<TPassDialog*>(watched);
    if (dialog == nullptr || event->type() != QEvent::Show) return false;
    ++m_shown;
    EXPECT_EQ(dialog->windowTitle(), "Table authentication");
    std::string answer;
    if (m_answers.empty()) {
      ADD_FAILURE() << "one password dialog too many";
    } else {
      answer = m_answers.front();
      m_answers.erase(m_answers.begin());
    }
    // Answered from the dialog's own event loop, once it runs.
    QTimer::singleShot(0, dialog, [dialog, answer] {
      if (answer.empty()) {
        dialog->reject();
      } else {
        dialog->PasswordEdit()->setText(QString::fromStdString(answer));
        dialog->accept();
      }
    });
    // Returns false so the Show event still reaches the dialog.
    return false;
  }

 private:
  std::vector<std::string> m_answers;
  int m_shown = 0;
};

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
    // The table is encrypted under a password, so any later opening must ask for it.
    table.SetEncrypted(true);
    table.SetPassword("sésame");
    table.CreateTable();
    table.Open();
    table.Append();
    table.FieldByName("texte").SetAsString("secret");
    table.Post();
    table.Close();
    // Everything is closed, so the repair starts from the file alone.
    database.Close();
  }
  // Clears the engine hook so that no later test calls into this dialog.
  ~PassDialogTest() override { engine::TVelaDatabase::SetPasswordDialog({}); }

  test::TempDir folder;
  engine::TVelaDatabase database;
};

TEST_F(PassDialogTest, RepairAsksUntilPasswordFits) {
  // A wrong password, then the right one: two dialogs, and the single row survives the repair.
  DialogAnswers answers({"faux", "sésame"});
  std::string log;
  EXPECT_TRUE(database.RepairDatabase(log, false));
  EXPECT_EQ(answers.shown(), 2);
  EXPECT_EQ(log, "Table \"TACHE\": 1 record(s) kept, 0 lost.\r\n");
}

TEST_F(PassDialogTest, CancelEndsRepair) {
  DialogAnswers answers({""});
  std::string log;
  // Cancel ends the repair with a failure, and the log ends by saying the original file was
  // restored.
  EXPECT_FALSE(database.RepairDatabase(log, false));
  EXPECT_EQ(answers.shown(), 1);
  EXPECT_TRUE(log.ends_with("\r\nRepairDatabase cancelled. Original database file restored.")) << log;
}

}  // namespace
}  // namespace ombrel::app
