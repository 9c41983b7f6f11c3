/*
 * Drives the alarm window TFDlgAlarme: what it shows for one task, where it appears on the primary
 * screen, and which answer it posts when closed by a button or a key. AnswerReceiver stands in for
 * the main window and collects each AlarmAnswerEvent posted to it, so a test must flush posted
 * events before reading the answers. The fixture resets the settings and installs a RecordingSound
 * into app state. It tracks the window through a QPointer that goes null once the window deletes
 * itself after answering. A last test checks that clicks reach the alarm while nested modal
 * dialogs run.
 */
#include "agenda/dlg_alarme.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QWindow>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "agenda/alarm_answer_event.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "platform/recording_sound.h"

namespace ombrel::agenda {
namespace {

// Stands for the main window: records the answers posted to it.
class AnswerReceiver : public QObject {
 public:
  struct Answer {
    int message, taskId, delay;
  };
  std::vector<Answer> answers;

 protected:
  void customEvent(QEvent* event) override {
    // Other custom events are ignored, and the static_cast below relies on this type check.
    if (event->type() != AlarmAnswerEvent::EventType()) return;
    const auto* answer = static_cast<AlarmAnswerEvent*>(event);
    answers.push_back({answer->message(), answer->taskId(), answer->delay()});
  }
};

class DlgAlarmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::CurrentSettings() = app::Settings{};
    // The angle brackets in the legend and in the task text check that both are shown escaped as
    // rich text.
    app::CurrentSettings().legende[2] = QStringLiteral("Travail <perso>");
    auto sound = std::make_unique<platform::RecordingSound>();
    // Ownership passes to SetAlarmSound, and the raw pointer is kept only to read the recorded
    // calls.
    sound_ = sound.get();
    app::SetAlarmSound(std::move(sound));
    window_ = new TFDlgAlarme(&receiver_);
    // The third value is 0.5 day less 20 seconds, since 1/1440/60 of a day is one second. Read as
    // a time, it is 11:59:40, which the label shows as 11:59. The message's "\r\n" is shown as
    // "<br>".
    window_->SetTask({7, 40000, 0.5 - 1.0 / 1440 / 60 * 20, QStringLiteral("Appeler\r\nle <garage>"),
                      app::kLegendColours[2], 10, 0, 7});
  }
  // Deleting through the QPointer does nothing when the window has already freed itself.
  void TearDown() override { delete window_.data(); }

  // Closes the window by a click on the visible button, delivers the answer.
  void ClickVisibleButton() {
    // Only one of the two buttons is visible at a time: Merci while the delay is zero, Plus tard
    // otherwise. Both share one place.
    QPushButton* button = window_->btnMerci()->isVisible() ? window_->btnMerci() : window_->btnRappel();
    QSignalSpy closed(window_.data(), &TFDlgAlarme::closed);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    // The window frees itself later, so deferred deletes are flushed first, which nulls window_.
    // The answer event is then delivered to the receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(&receiver_);
  }

  AnswerReceiver receiver_;
  platform::RecordingSound* sound_ = nullptr;
  QPointer<TFDlgAlarme> window_;
};

TEST_F(DlgAlarmeTest, ShowsTheTaskInABorderlessWindowOnTop) {
  window_->show();
  EXPECT_EQ(window_->size(), QSize(292, 232));
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window_->labelTitre()->text(), "Ombrel Agenda");
  EXPECT_EQ(window_->labHeure()->text(), "11:59") << "seconds are not shown";
  EXPECT_EQ(window_->lbLegende()->text(), "Travail &lt;perso&gt;");
  EXPECT_EQ(window_->lbMessage()->text(), "Appeler<br>le &lt;garage&gt;");
  // Thirteen delays are offered. Index 7 is 15 minutes, index 10 is 60, and index 11 is labelled
  // "1 heure 30".
  EXPECT_EQ(window_->cbRappel()->count(), 13);
  EXPECT_EQ(window_->cbRappel()->itemText(11), "1 heure 30");
  EXPECT_EQ(window_->cbRappel()->currentIndex(), 0);
  EXPECT_EQ(window_->btnMerci()->text(), " Merci");
  EXPECT_EQ(window_->btnRappel()->text(), " Plus tard");
  EXPECT_TRUE(window_->btnMerci()->isVisible());
  EXPECT_FALSE(window_->btnRappel()->isVisible());
  EXPECT_EQ(window_->btnRappel()->geometry(), window_->btnMerci()->geometry());

  // A non-zero delay swaps Merci for Plus tard, and going back to index 0 swaps them again.
  window_->cbRappel()->setCurrentIndex(7);
  EXPECT_EQ(window_->delay(), 15);
  EXPECT_FALSE(window_->btnMerci()->isVisible());
  EXPECT_TRUE(window_->btnRappel()->isVisible());
  window_->cbRappel()->setCurrentIndex(0);
  EXPECT_TRUE(window_->btnMerci()->isVisible());
}

TEST_F(DlgAlarmeTest, AnimatedWindowStartsAtTheRightEdgeAndSlidesToTheMiddle) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // With the default animated setting, PlaceOnScreen starts the window flush with the screen's
  // right edge, at a height within the middle third.
  window_->PlaceOnScreen();
  window_->show();
  EXPECT_EQ(window_->x(), screen.width() - 292);
  EXPECT_GE(window_->y(), screen.height() / 3);
  EXPECT_LT(window_->y(), screen.height() / 3 * 2);
  EXPECT_TRUE(window_->timerMove()->isActive());
  EXPECT_EQ(window_->timerMove()->interval(), 10);
  // SlideStep is called directly instead of waiting on the 10 ms timer, and the step cap only
  // stops a runaway loop.
  int steps = 0;
  while (window_->timerMove()->isActive() && steps < 10000) {
    window_->SlideStep();
    ++steps;
  }
  // Each step moves 2 pixels left, and the slide stops at the first x below the middle. On a
  // 1920-pixel screen it starts at 1628 with the middle at 814, and 408 steps end at 812.
  EXPECT_EQ(window_->x(), screen.width() - 292 - 2 * steps);
  EXPECT_LT(window_->x(), (screen.width() - 292) / 2);
  EXPECT_GE(window_->x() + 2, (screen.width() - 292) / 2);
}

TEST_F(DlgAlarmeTest, StillWindowTakesARandomPlaceInTheMiddleThird) {
  // With animation off, the window takes a random x within the middle third and no timer runs.
  app::CurrentSettings().alerteAnimee = false;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window_->PlaceOnScreen();
  window_->show();
  EXPECT_GE(window_->x(), screen.width() / 3);
  EXPECT_LT(window_->x(), screen.width() / 3 * 2);
  EXPECT_FALSE(window_->timerMove()->isActive());
}

TEST_F(DlgAlarmeTest, MerciAcknowledgesAndStopsTheSound) {
  window_->show();
  ClickVisibleButton();
  ASSERT_EQ(receiver_.answers.size(), 1u);
  // 1044 is the message Merci posts, with delay 0, and the only sound call is the stop.
  EXPECT_EQ(receiver_.answers[0].message, 1044);
  EXPECT_EQ(receiver_.answers[0].taskId, 7);
  EXPECT_EQ(receiver_.answers[0].delay, 0);
  EXPECT_EQ(sound_->calls(), std::vector<std::string>{"stop"});
  EXPECT_TRUE(window_.isNull()) << "the window frees itself";
}

TEST_F(DlgAlarmeTest, PlusTardSnoozesWithTheDelay) {
  window_->show();
  window_->cbRappel()->setCurrentIndex(7);
  ClickVisibleButton();
  ASSERT_EQ(receiver_.answers.size(), 1u);
  EXPECT_EQ(receiver_.answers[0].message, 1045);
  EXPECT_EQ(receiver_.answers[0].delay, 15);
}

TEST_F(DlgAlarmeTest, EnterAnswersWithTheDelayAndEscapeAlwaysAcknowledges) {
  window_->show();
  window_->cbRappel()->setCurrentIndex(1);
  // Escape posts 1044 even with a delay chosen, and it closes the window, so a new one is made for
  // the Return case.
  QTest::keyClick(window_->cbRappel(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(&receiver_);
  ASSERT_EQ(receiver_.answers.size(), 1u);
  EXPECT_EQ(receiver_.answers[0].message, 1044);

  window_ = new TFDlgAlarme(&receiver_);
  window_->show();
  window_->cbRappel()->setCurrentIndex(10);
  // Return answers with the chosen delay: index 10 posts 1045 with 60.
  QTest::keyClick(window_->cbRappel(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(&receiver_);
  ASSERT_EQ(receiver_.answers.size(), 2u);
  EXPECT_EQ(receiver_.answers[1].message, 1045);
  EXPECT_EQ(receiver_.answers[1].delay, 60);
}

}  // namespace
}  // namespace ombrel::agenda

namespace ombrel::agenda {
namespace {

// An alarm that rings while a modal dialog runs (the task editor, a message
// box) takes the user's keys and clicks at once, through the window system,
// also once a second dialog opened over the first has closed.
TEST_F(DlgAlarmeTest, TakesInputWhileModalDialogsRun) {
  QDialog editor;
  QDialog box(&editor);
  bool answered = false;
  // The outer timer runs inside the editor's modal loop and the inner one inside the box's. The
  // alarm is therefore shown while two modal dialogs are open, and then the box is closed.
  QTimer::singleShot(0, &editor, [&] {
    QTimer::singleShot(0, &box, [&] {
      window_->show();
      box.reject();
    });
    // exec returns once the box rejects, leaving the editor as the only modal dialog.
    box.exec();
    QCoreApplication::processEvents();
    // The click goes through the window handle, as from the window system, rather than straight to
    // the button widget. It lands at the Merci button's centre, in window coordinates.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                      window_->btnMerci()->mapTo(window_.data(), window_->btnMerci()->rect().center()));
    QCoreApplication::sendPostedEvents(&receiver_);
    answered = receiver_.answers.size() == 1;
    // Ends the editor's loop so that the exec below returns and the result can be checked outside
    // it.
    editor.reject();
  });
  editor.exec();
  EXPECT_TRUE(answered) << "the click reached the alarm window while the editor was modal";
}

}  // namespace
}  // namespace ombrel::agenda
