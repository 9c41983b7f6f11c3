/*
 * Tests the application object's behaviour. An exception thrown from an event handler must show as
 * an error box, and the program then goes on. Qt's standard buttons must read in French. The
 * hourglass cursor must be restored even when an exception leaves its scope.
 */
#include "app/ombrel_application.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <stdexcept>

#include "app/agenda_error.h"
#include "app/hourglass_cursor.h"
#include "support/message_log.h"

namespace ombrel::app {
namespace {

class Throwing : public QObject {
 public:
  // Throws from every event it receives, so any delivery path reaches the application's error
  // handling.
  bool event(QEvent*) override { throw AgendaError("Erreur à l'ouverture de /x"); }
};

TEST(OmbrelApplicationTest, UncaughtErrorOfAnEventHandlerIsShownAndTheProgramGoesOn) {
  test::MessageLog log;
  Throwing target;
  QEvent event(QEvent::User);
  // The error is caught and logged, and delivery reports the event as not handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  // A posted event goes through the same handling, which gives a second identical log line.
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(log.Lines(),
            (QStringList{"error\tErreur à l'ouverture de /x", "error\tErreur à l'ouverture de /x"}));
}

TEST(OmbrelApplicationTest, QtsOwnButtonsAndDialogsSpeakFrench) {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Mnemonic ampersands are removed, since their position depends on the translation.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), "Oui");
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), "Non");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), "Annuler");
}

TEST(HourglassCursorTest, CursorComesBackAfterAnError) {
  // No override cursor at the start, so the final check shows that the hourglass's own override
  // was removed.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  try {
    HourglassCursor hourglass;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The exception unwinds the scope, and the hourglass's destructor must restore the cursor on
    // the way out.
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace ombrel::app
