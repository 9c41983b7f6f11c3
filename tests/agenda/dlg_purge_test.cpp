/*
 * Tests the purge dialog and OpenPurge. SetUp fixes the clock at 10:00 on 25 January 2024 and
 * stores two tasks on the 20th that differ in text, time and the flag read back as termine. The
 * dialog is modal, so WhenOpen queues a zero-delay timer that acts on it once exec() is running. A
 * purge blanks a matching task's text and leaves its row, with its termine flag, in place.
 * test::MessageLog records the confirmation question and answers Yes.
 */
#include "agenda/dlg_purge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "agenda/memory_agenda.h"
#include "app/clock.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"

namespace ombrel::agenda {
namespace {

const QDate kToday(2024, 1, 25);

class DlgPurgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Clock::SetSource([] { return QDateTime(kToday, QTime(10, 0)); });
    done = agenda.AddTask({0, app::EncodeDate(2024, 1, 20), 0, QStringLiteral("faite"), 0, -1, 1, 0});
    open = agenda.AddTask({0, app::EncodeDate(2024, 1, 20), 0.5, QStringLiteral("à faire"), 0, -1, 0, 0});
  }
  // The empty source clears the fixed clock so that later tests are not affected.
  void TearDown() override { app::Clock::SetSource({}); }

  // Runs answer on the purge dialog once it is open (it is modal).
  void WhenOpen(std::function<void(TFDlgPurge&)> answer) {
    // A zero-delay timer fires inside the modal event loop, after the dialog has become the active
    // modal widget.
    QTimer::singleShot(0, [answer] {
      // If another modal widget is on top, the cast yields null and nothing runs.
      if (auto* dialog = qobject_cast<TFDlgPurge*>(QApplication::activeModalWidget())) answer(*dialog);
    });
  }
  // Chooses "réalisées" over 20..25 January and validates.
  static void PurgeDoneTasks(TFDlgPurge& dialog) {
    dialog.seDu()->setDate(QDate(2024, 1, 20));
    dialog.statusButton(PurgeStatus::kDone)->click();
    dialog.btnValider()->click();
  }
  QString TextOf(int id) { return agenda.TaskById(id)->texte; }

  MemoryAgenda agenda;
  int done = 0, open = 0;
};

TEST_F(DlgPurgeTest, OpensOnTodayAndTheSelectedDateInOrderWithNoStatusChosen) {
  const struct {
    QDate selected, first, last;
  } cases[] = {{QDate(2024, 1, 10), QDate(2024, 1, 10), kToday}, {QDate(2024, 2, 3), kToday, QDate(2024, 2, 3)}};
  for (const auto& c : cases) {
    TFDlgPurge dialog;
    dialog.setDays(app::DateValueOf(kToday), app::DateValueOf(c.selected));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Purger les tâches");
    EXPECT_EQ(dialog.seDu()->date(), c.first);
    EXPECT_EQ(dialog.seAu()->date(), c.last);
    EXPECT_EQ(dialog.rgStatut()->title(), " Concerne les tâches ");
    EXPECT_EQ(dialog.statusButton(PurgeStatus::kAll)->text(), "toutes");
    EXPECT_EQ(dialog.statusButton(PurgeStatus::kDone)->text(), "réalisées");
    EXPECT_EQ(dialog.statusButton(PurgeStatus::kNotDone)->text(), "non réalisées");
    EXPECT_EQ(dialog.status(), PurgeStatus::kNone);
    EXPECT_EQ(dialog.firstDay(), app::DateValueOf(c.first));
  }
}

TEST_F(DlgPurgeTest, EnterValidatesAndEscapeCancels) {
  // Return and Enter accept the dialog, while Escape rejects it.
  for (auto [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Enter, QDialog::Accepted},
                             std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
    TFDlgPurge dialog;
    WhenOpen([key](TFDlgPurge& open) { QTest::keyClick(open.seAu(), key); });
    EXPECT_EQ(dialog.exec(), result) << key;
  }
}

TEST_F(DlgPurgeTest, YesToTheQuestionPurgesTheChosenTasks) {
  test::MessageLog messages;  // answers Yes
  WhenOpen(PurgeDoneTasks);
  EXPECT_TRUE(OpenPurge(agenda, nullptr, app::DateValueOf(kToday)));
  EXPECT_EQ(messages.Lines(), QStringList{"confirmation\tSupprimer les taches "});
  // The done task is blanked, its termine stays at 1, and the open task is kept.
  EXPECT_EQ(TextOf(done), "");
  EXPECT_EQ(agenda.TaskById(done)->termine, 1);
  EXPECT_EQ(TextOf(open), "à faire");
}

TEST_F(DlgPurgeTest, NoCancelOrNoStatusDeletesNothing) {
  WhenOpen([](TFDlgPurge& dialog) {
    // A nested timer clicks No on the confirmation raised by Valider, inside that message box's
    // own modal loop.
    QTimer::singleShot(0, [] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (question != nullptr) question->button(QMessageBox::No)->click();
    });
    PurgeDoneTasks(dialog);
  });
  // OpenPurge reports true whenever the dialog closes with Valider, even when nothing was purged.
  EXPECT_TRUE(OpenPurge(agenda, nullptr, app::DateValueOf(kToday))) << "closed with OK: the caller refreshes";

  test::MessageLog messages;
  WhenOpen([](TFDlgPurge& dialog) { dialog.btnAnnuler()->click(); });
  EXPECT_FALSE(OpenPurge(agenda, nullptr, app::DateValueOf(kToday)));
  EXPECT_TRUE(messages.Lines().isEmpty()) << "no question after Annuler";

  // With no status chosen, Valider purges nothing.
  WhenOpen([](TFDlgPurge& dialog) {
    dialog.seDu()->setDate(QDate(2024, 1, 1));
    dialog.btnValider()->click();
  });
  EXPECT_TRUE(OpenPurge(agenda, nullptr, app::DateValueOf(kToday)));
  EXPECT_EQ(TextOf(done), "faite");
  EXPECT_EQ(TextOf(open), "à faire");
}

}  // namespace
}  // namespace ombrel::agenda
