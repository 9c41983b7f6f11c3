// The help and legend panels over the real window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "app/message_box.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/help_panel.h"
#include "app/mini_html.h"
#include "mainwindow/html_view.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/legend_panel.h"

namespace ombrel::mainwindow {
namespace {

using FloatingPanelsTest = CalendFixture;

// Drags the caption of panel by delta on the screen.
void DragCaption(TFloatingPanel* panel, QPoint delta) {
  // The drag goes to the label's parent, the caption bar, not to the label.
  QWidget* caption = panel->captionLabel()->parentWidget();
  // A point inside the bar, left of any caption button.
  const QPoint from(30, 8);
  const QPoint start = caption->mapToGlobal(from);
  QTest::mousePress(caption, Qt::LeftButton, {}, from);
  // Targets are worked out in screen coordinates and mapped back at each event, because the
  // caption moves with the panel during the drag.
  QTest::mouseMove(caption, caption->mapFromGlobal(start + delta));
  QTest::mouseRelease(caption, Qt::LeftButton, {}, caption->mapFromGlobal(start + delta));
}

TEST_F(FloatingPanelsTest, HelpPanelShowsItsFormattedTextAndTogglesWithItsButton) {
  TFCalend window;
  window.show();
  THelpPanel* help = window.helpPanel();
  EXPECT_FALSE(help->isVisible()) << "hidden at start";
  QTest::mouseClick(window.leftPanel()->btnAide(), Qt::LeftButton);
  ASSERT_TRUE(help->isVisible());
  // The help panel opens at a fixed size.
  EXPECT_EQ(help->size(), QSize(389, 333));
  EXPECT_EQ(help->captionLabel()->text(), " Aide rapide");
  EXPECT_TRUE(help->captionLabel()->font().bold());
  EXPECT_EQ(help->captionLabel()->parentWidget()->palette().color(QPalette::Window), QColor(0x5B, 0xC4, 0x5B));
  EXPECT_EQ(help->scrollArea()->viewport()->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xD0));
  // The label keeps the panel's help markup unchanged; it is converted to rich text only for
  // display.
  EXPECT_EQ(help->text()->markup(), THelpPanel::kHelpText);
  const QString shown = app::MiniHtmlToRichText(help->text()->markup());
  // An unknown tag would come out escaped as &lt;, so none may appear.
  EXPECT_FALSE(shown.contains("&lt;")) << "every tag of the help is understood";
  EXPECT_TRUE(shown.contains("<ul>") && shown.contains("<li>") && shown.contains("<sup>"));
  // A narrower width needs more height, which shows the text wraps.
  EXPECT_GT(help->text()->heightForWidth(200), help->text()->heightForWidth(360)) << "the text wraps";
  EXPECT_GE(help->text()->height(), help->text()->heightForWidth(help->text()->width()))
      << "the scrolling area gives it the room it needs";

  // The same button toggles the panel: a second click hides it, a third shows it again before the
  // caption's close button hides it.
  QTest::mouseClick(window.leftPanel()->btnAide(), Qt::LeftButton);
  EXPECT_FALSE(help->isVisible());
  QTest::mouseClick(window.leftPanel()->btnAide(), Qt::LeftButton);
  QTest::mouseClick(help->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(help->isVisible()) << "closed by its caption's button";
}

TEST_F(FloatingPanelsTest, LegendPanelShowsTwentyLegendsInTwoColumns) {
  TFCalend window;
  app::CurrentSettings().legende[10] = QStringLiteral("Onzième");
  // The labels are filled from the current settings when asked, so the change is made before the
  // refill and before showing.
  window.RefillLegendLabels();
  window.show();
  TLegendPanel* legend = window.legendPanel();
  QTest::mouseClick(window.leftPanel()->btnLegende(), Qt::LeftButton);
  ASSERT_TRUE(legend->isVisible());
  EXPECT_EQ(legend->size(), QSize(398, 271));
  EXPECT_EQ(legend->captionLabel()->text(), " Légende des couleurs");
  // Labels are numbered from 1, so label 11 shows legend entry 10.
  EXPECT_EQ(legend->label(11)->text(), "Onzième");
  EXPECT_EQ(legend->label(1)->text(), app::CurrentSettings().legende[0]);
  // Labels 1 to 10 form the left column and 11 to 20 the right one, row by row at the same height,
  // each 160 wide and going down in order.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(legend->label(n)->y(), legend->label(n + 10)->y()) << "legend " << n << " and " << n + 10;
    EXPECT_LT(legend->label(n)->x(), legend->label(n + 10)->x());
    EXPECT_EQ(legend->label(n)->width(), 160);
    if (n > 1) {
      EXPECT_GT(legend->label(n)->y(), legend->label(n - 1)->y());
    }
  }
  EXPECT_EQ(legend->footer()->text(), "Pour modifier les étiquettes :\nmenu Options \n  > Préférences  > Légende des tâches");
  // The footer sits below the last row of labels.
  EXPECT_GT(legend->footer()->y(), legend->label(10)->y());
}

TEST_F(FloatingPanelsTest, PanelsMoveByTheirCaptionInsideTheWindowAndHideBeforeACapture) {
  TFCalend window;
  window.show();
  THelpPanel* help = window.helpPanel();
  help->Toggle();
  const QPoint start = help->pos();
  DragCaption(help, QPoint(40, 25));
  EXPECT_EQ(help->pos(), start + QPoint(40, 25));
  // A drag far beyond the window is clamped so the panel stays whole inside: x 0, and its bottom
  // edge on the window's bottom.
  DragCaption(help, QPoint(-5000, 5000));
  EXPECT_EQ(help->pos(), QPoint(0, window.height() - help->height())) << "kept whole inside the window";

  window.legendPanel()->Toggle();
  // Both visible panels are hidden by one call.
  window.HideFloatingPanels();
  EXPECT_FALSE(help->isVisible());
  EXPECT_FALSE(window.legendPanel()->isVisible());
}

}  // namespace
}  // namespace ombrel::mainwindow
