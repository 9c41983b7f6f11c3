// The window's modes through the real window on the offscreen platform,
// where the window system cannot move windows: the window follows the
// pointer itself (the system path runs in the end-to-end test).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/clock.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/window_frame.h"

namespace ombrel::mainwindow {
namespace {

// These bounds differ from the screen size, so the default bounds cannot pass for them; SetUp
// stores them before each test builds its window.
const QRect kStored(100, 50, 1000, 760);

class CalendModesTest : public CalendFixture {
 protected:
  void SetUp() override {
    CalendFixture::SetUp();
    StorePosition(kStored);
  }

  // The registry keeps four edges, with right as left plus width and bottom as top plus height, so
  // kStored stores 1100 and 810.
  void StorePosition(const QRect& bounds) {
    WriteNumber("Position fenetre gauche", bounds.left());
    WriteNumber("Position fenetre haut", bounds.top());
    WriteNumber("Position fenetre droite", bounds.left() + bounds.width());
    WriteNumber("Position fenetre bas", bounds.top() + bounds.height());
  }
  // Rebuilds a rectangle from the four stored edges, the inverse of StorePosition, to check what
  // the window saved.
  QRect StoredPosition() const {
    const int left = ReadNumber("Position fenetre gauche"), top = ReadNumber("Position fenetre haut");
    return QRect(left, top, ReadNumber("Position fenetre droite") - left, ReadNumber("Position fenetre bas") - top);
  }

  // Presses button at from on widget, moves the pointer on the screen by
  // delta and releases it there (widget may move meanwhile: the pointer's
  // screen positions are what count).
  static void Drag(QWidget* widget, QPoint from, QPoint delta, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint start = widget->mapToGlobal(from);
    QTest::mousePress(widget, button, {}, from);
    // The halfway move gives the widget an intermediate motion event before the final one.
    QTest::mouseMove(widget, widget->mapFromGlobal(start + delta / 2));
    QTest::mouseMove(widget, widget->mapFromGlobal(start + delta));
    QTest::mouseRelease(widget, button, {}, widget->mapFromGlobal(start + delta));
  }
};

TEST_F(CalendModesTest, DraggingByTheTopRowsMovesAndTheNextStartOpensThere) {
  QRect moved;
  {
    TFCalend window;
    window.show();
    ASSERT_EQ(window.geometry(), kStored);
    TPlanningGrid* grid = window.grid();
    // Row 1 of the grid, the weekday names, acts as a title bar: dragging it moves the whole
    // window by the pointer's offset.
    Drag(grid, grid->CellRect(2, 1).center(), QPoint(30, 20));  // the weekday names
    EXPECT_EQ(window.geometry(), kStored.translated(30, 20));
    Drag(window.leftPanel()->labelTitre(), QPoint(20, 5), QPoint(-10, 15));  // the title of the left panel
    // The two moves add up: (30, 20) plus (-10, 15) gives (20, 35).
    moved = kStored.translated(20, 35);
    EXPECT_EQ(window.geometry(), moved);
    EXPECT_EQ(window.normalBounds(), moved);
    EXPECT_EQ(StoredPosition(), moved) << "saved at the end of each move";

    const app::DateValue before = window.selectedDate();
    int column = 0;
    while (grid->CellTag(column, 4) == 0) ++column;
    Drag(grid, grid->CellRect(column, 4).center(), QPoint(30, 20));  // a week row
    EXPECT_EQ(window.geometry(), moved) << "a week row selects, it does not move";
    EXPECT_NE(window.selectedDate(), before);
    EXPECT_EQ(app::DayOf(window.selectedDate()), grid->CellTag(column, 4));
  }
  // This window is built after the first one is destroyed and reads the position saved by the last
  // move.
  TFCalend next;
  EXPECT_EQ(next.normalBounds(), moved);
  EXPECT_EQ(next.geometry(), moved);
}

TEST_F(CalendModesTest, EveryFramePieceResizesByItsEdgesWithAnyButton) {
  TFCalend window;
  window.show();
  const QPoint delta(15, 10);
  int index = 0;
  // Each piece reports the edges it drags, and only those edges of the expected rectangle move by
  // the delta, so a corner piece changes two edges and a side piece one.
  for (TFramePiece* piece : window.frame()->pieces()) {
    const QRect before = window.geometry();
    const Qt::Edges edges = piece->edges();
    QRect expected = before;
    if (edges.testFlag(Qt::LeftEdge)) expected.setLeft(before.left() + delta.x());
    if (edges.testFlag(Qt::RightEdge)) expected.setRight(before.right() + delta.x());
    if (edges.testFlag(Qt::TopEdge)) expected.setTop(before.top() + delta.y());
    if (edges.testFlag(Qt::BottomEdge)) expected.setBottom(before.bottom() + delta.y());
    // Left and right buttons alternate from piece to piece to show that either button resizes.
    const Qt::MouseButton button = index++ % 2 == 0 ? Qt::LeftButton : Qt::RightButton;
    Drag(piece, piece->rect().center(), delta, button);
    EXPECT_EQ(window.geometry(), expected) << "piece " << index << " edges " << edges.toInt();
    // Every resize is stored as soon as it ends.
    EXPECT_EQ(StoredPosition(), expected);
  }
  const QRect resized = window.geometry();
  // Returns the shape of the first piece whose edges equal the given set, or the arrow shape if no
  // piece matches.
  const auto cursorOf = [&](Qt::Edges edges) {
    for (TFramePiece* piece : window.frame()->pieces())
      if (piece->edges() == edges) return piece->cursor().shape();
    return Qt::ArrowCursor;
  };
  EXPECT_EQ(cursorOf(Qt::TopEdge), Qt::SizeVerCursor);
  EXPECT_EQ(cursorOf(Qt::LeftEdge), Qt::SizeHorCursor);
  EXPECT_EQ(cursorOf(Qt::TopEdge | Qt::LeftEdge), Qt::SizeFDiagCursor);
  EXPECT_EQ(cursorOf(Qt::BottomEdge | Qt::LeftEdge), Qt::SizeBDiagCursor);
  EXPECT_EQ(window.frame()->pieces().size(), 12);
  window.close();
  // The next window opens at the geometry left by the last resize.
  TFCalend next;
  EXPECT_EQ(next.geometry(), resized);
}

TEST_F(CalendModesTest, AgrandirCoversTheScreenAndStoresIt) {
  TFCalend window;
  window.show();
  // The enlarge button sets the window to the primary screen's size at the origin and saves that
  // as both the normal bounds and the stored position.
  QTest::mouseClick(window.grid()->agrandirButton(), Qt::LeftButton);
  const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size());
  EXPECT_EQ(window.geometry(), screen);
  EXPECT_EQ(window.normalBounds(), screen);
  EXPECT_EQ(StoredPosition(), screen);
}

TEST_F(CalendModesTest, FullScreenLayoutAndBackKeepsTheLeftPanelWidth) {
  // A stored width of 300 replaces the default 220.
  WriteNumber("Largeur panneau de gauche", 300);
  TFCalend window;
  window.show();
  QPushButton* month = window.grid()->monthButton();
  ASSERT_EQ(window.panGauche()->width(), 300);
  EXPECT_EQ(month->toolTip(), "Affichage \"Plein écran\"");
  const int gridWidth = window.grid()->width();

  // The month button toggles the full-screen layout: the left panel hides, the publisher label
  // shows and the tooltip names the way back.
  QTest::mouseClick(month, Qt::LeftButton);
  EXPECT_TRUE(window.fullScreenLayout());
  EXPECT_FALSE(window.panGauche()->isVisible());
  EXPECT_TRUE(window.grid()->publisherLabel()->isVisible());
  EXPECT_EQ(month->toolTip(), "Retour à l'affichage \"Normal\"");
  // The grid widens by the hidden panel's 300 pixels plus the splitter's width; layouts settle
  // later, hence the wait.
  EXPECT_TRUE(WaitFor([&] { return window.grid()->width() == gridWidth + 300 + TFCalend::kSplitterWidth; }))
      << "the grid takes the width";

  QTest::mouseClick(month, Qt::LeftButton);
  EXPECT_FALSE(window.fullScreenLayout());
  EXPECT_TRUE(WaitFor([&] { return window.grid()->width() == gridWidth; }));
  EXPECT_EQ(window.panGauche()->width(), 300);
  EXPECT_FALSE(window.grid()->publisherLabel()->isVisible());
  EXPECT_EQ(month->toolTip(), "Affichage \"Plein écran\"");
  // Pending events run first so that a width saved from a queued handler is also seen; the stored
  // width must still be 300.
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadNumber("Largeur panneau de gauche"), 300);
}

TEST_F(CalendModesTest, SplitterSavesTheLeftPanelWidth) {
  TFCalend window;
  window.show();
  ASSERT_EQ(window.panGauche()->width(), 220);
  QSplitterHandle* handle = window.splitter()->handle(1);
  // Dragging the handle 45 pixels to the right widens the panel from 220 to about 265, and one
  // pixel of rounding is allowed.
  Drag(handle, handle->rect().center(), QPoint(45, 0));
  EXPECT_NEAR(window.panGauche()->width(), 265, 1);
  // The width is saved later than the drag, so the test waits until the stored value matches the
  // panel.
  EXPECT_TRUE(WaitFor([&] { return ReadNumber("Largeur panneau de gauche") == window.panGauche()->width(); }))
      << ReadNumber("Largeur panneau de gauche");
}

TEST_F(CalendModesTest, EscapeSendsTheWindowToTheTrayOnTodayWithItsHint) {
  TFCalend window;
  window.show();
  // Moving to another month first makes the return to today observable.
  window.leftPanel()->calendar()->showNextMonth();
  ASSERT_NE(window.selectedDate(), app::Clock::TodayValue());
  // Escape in the small calendar reduces the window: it hides, the clock stops, and both the
  // window and the calendar go back to today.
  QTest::keyClick(window.leftPanel()->calendar(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
  EXPECT_FALSE(window.timerHorloge()->isActive());
  EXPECT_EQ(window.selectedDate(), app::Clock::TodayValue());
  EXPECT_EQ(window.leftPanel()->calendar()->selectedDate(), app::QDateOf(app::Clock::TodayValue()));
  // The tooltip is TrayHint's text, and with no task today it ends with aucune tâche.
  EXPECT_EQ(window.trayIcon()->toolTip(), window.TrayHint());
  EXPECT_TRUE(window.trayIcon()->toolTip().endsWith("(aucune tâche)"));

  window.Ouvrir();
  ASSERT_TRUE(window.isVisible());
  window.showMinimized();  // as the window manager would
  EXPECT_TRUE(WaitFor([&] { return window.isHidden(); })) << "a minimised window goes to the tray too";
}

// The small calendar's date is the selected date, also when the keyboard
// moves it: the day panel follows and the next paint keeps it.
TEST_F(CalendModesTest, ArrowKeysInTheSmallCalendarMoveTheDayPanel) {
  TFCalend window;
  window.show();
  TSmallCalendar* calendar = window.leftPanel()->calendar();
  auto* view = calendar->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  const QDate today = app::QDateOf(app::Clock::TodayValue());
  // Key_Down in the calendar's table view moves the date forward one week, seven days.
  QTest::keyClick(view, Qt::Key_Down);
  const QDate next = today.addDays(7);
  EXPECT_EQ(calendar->selectedDate(), next);
  EXPECT_EQ(window.selectedDate(), app::DateValueOf(next));
  EXPECT_EQ(window.dayPanel()->labelJourDate()->text(), QString::number(next.day()));
  // A forced repaint must not pull the selection back, and the grid must show the new date's
  // month.
  window.grid()->repaint();
  EXPECT_EQ(window.selectedDate(), app::DateValueOf(next));
  EXPECT_EQ(window.grid()->monthButton()->text(), app::MonthYearText(app::DateValueOf(next)));
}

TEST_F(CalendModesTest, WindowAndSplitterTakeListeCouleurD) {
  // The stored number goes through app::ToQColor, and both the splitter handle and the window's
  // palette take the resulting colour.
  WriteNumber("Liste couleur D", 0x00336699);
  TFCalend window;
  window.show();
  const QColor d = app::ToQColor(0x00336699);
  const QImage picture = window.grab().toImage();
  QSplitterHandle* handle = window.splitter()->handle(1);
  EXPECT_EQ(picture.pixelColor(handle->mapTo(&window, handle->rect().center())), d);
  EXPECT_EQ(window.palette().color(QPalette::Window), d);
  // Piece 1 of the frame is sampled at its top-left corner, which must keep the palette's button
  // colour.
  const QPoint frame = window.frame()->pieces().at(1)->mapTo(&window, QPoint(0, 0));
  EXPECT_EQ(picture.pixelColor(frame), window.palette().color(QPalette::Button)) << "the strips keep the button face";
}

}  // namespace
}  // namespace ombrel::mainwindow
