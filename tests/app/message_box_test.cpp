/*
 * In test mode, with a message log active, ShowMessage shows no box: it logs the kind and the
 * text, and returns the default button. DisplayedText reduces each form of line break to a single
 * newline.
 */
#include "app/message_box.h"

#include <gtest/gtest.h>

#include "support/message_log.h"

namespace ombrel::app {
namespace {

TEST(MessageBoxTest, TestModeLogsKindAndTextAndAnswersTheDefaultButton) {
  test::MessageLog log;
  // With no default given, Yes answers for Yes|No. In the log, each of the break forms \r\n, \n\r,
  // \r and \n becomes one literal "\n", so a message stays on one line.
  EXPECT_EQ(ShowMessage(MessageKind::kWarning, "a\r\nb\n\rc\rd\ne", QMessageBox::Yes | QMessageBox::No),
            QMessageBox::Yes);
  EXPECT_EQ(ShowMessage(MessageKind::kConfirmation, "x", QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
            QMessageBox::No);
  EXPECT_EQ(ShowMessage(MessageKind::kInformation, "La base de données est introuvable"), QMessageBox::Ok);
  EXPECT_EQ(ShowMessage(MessageKind::kError, "e", QMessageBox::Cancel), QMessageBox::Cancel);
  EXPECT_EQ(log.Lines(), (QStringList{"warning\ta\\nb\\nc\\nd\\ne", "confirmation\tx",
                                      "information\tLa base de données est introuvable", "error\te"}));
}

TEST(MessageBoxTest, DisplayTurnsEveryLineBreakFormIntoOne) {
  // "\n\r" counts as one break, just as "\r\n" does.
  EXPECT_EQ(DisplayedText("a\n\rb"), "a\nb");
  EXPECT_EQ(DisplayedText("a\r\nb"), "a\nb");
  EXPECT_EQ(DisplayedText("a\rb"), "a\nb");
  // The first "\n" stands alone and the following "\n\r" pairs, which makes exactly two breaks.
  EXPECT_EQ(DisplayedText("a\n\n\rb"), "a\n\nb");
  EXPECT_EQ(DisplayedText("a\r\n\r\nb"), "a\n\nb");
}

}  // namespace
}  // namespace ombrel::app
