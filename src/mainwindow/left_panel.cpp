/*
 * Builds the left panel's widget tree, stacked vertically: a styled title box holding a shadowed
 * title label and three tool buttons, then the small calendar, then the day panel. The panel keeps
 * pointers to these children for its accessors and for ApplyTheme. ApplyTheme turns the settings'
 * list colours into a style sheet, a label palette and a shadow colour, then passes the settings
 * on to the calendar and the day panel. The panel also filters the title label's events, so that a
 * left press there becomes moveRequested.
 */
#include "mainwindow/left_panel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/colour_value.h"
#include "app/stand_in_fonts.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/style_sheet.h"

namespace ombrel::mainwindow {

TLeftPanel::TLeftPanel(agenda::AgendaReader& agenda, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("panGaucheContenu"));
  m_calendar = new TSmallCalendar;
  // The calendar keeps 170 pixels; the day panel, with stretch 1, takes all the height left.
  m_calendar->setFixedHeight(170);
  m_dayPanel = new TDayPanel(agenda);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(BuildTitleBox());
  layout->addWidget(m_calendar);
  layout->addWidget(m_dayPanel, 1);
}

QWidget* TLeftPanel::BuildTitleBox() {
  m_titleBox = new QWidget;
  m_titleBox->setObjectName(QStringLiteral("panTitre"));
  // A plain QWidget paints its style sheet background only with WA_StyledBackground, so
  // #panTitre's border and fill would not show without it.
  m_titleBox->setAttribute(Qt::WA_StyledBackground);
  m_labelTitre = new TShadowLabel;
  m_labelTitre->setObjectName(QStringLiteral("LabelTitre"));
  QFont title(app::kTahoma);
  title.setPixelSize(16);
  title.setBold(true);
  m_labelTitre->setFont(title);
  m_labelTitre->setAlignment(Qt::AlignCenter);
  // Routes the label's events through eventFilter below, where a left press starts a window move.
  m_labelTitre->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  // Each tuple holds the address of the member to fill, its object name and its caption, so one
  // loop creates all three buttons. NoFocus keeps clicks from taking the keyboard focus, and the
  // Expanding width makes the buttons share the row.
  for (auto [button, name, caption] : {std::tuple{&m_btnOptions, "btnOptions", QStringLiteral("Options")},
                                       std::tuple{&m_btnLegende, "btnLegende", QStringLiteral("Légende")},
                                       std::tuple{&m_btnAide, "btnAide", QStringLiteral("Aide")}}) {
    *button = new QToolButton;
    (*button)->setObjectName(QString::fromLatin1(name));
    (*button)->setText(caption);
    (*button)->setFont(QFont(app::kTahoma, 8));
    (*button)->setFocusPolicy(Qt::NoFocus);
    (*button)->setCursor(Qt::PointingHandCursor);
    (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(*button);
  }
  auto* layout = new QVBoxLayout(m_titleBox);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(m_labelTitre);
  layout->addLayout(buttons);
  return m_titleBox;
}

void TLeftPanel::ApplyTheme(const app::Settings& settings) {
  // name() gives the #rrggbb form the style sheet takes. Colour A draws borders and button text,
  // and colour B the box and button backgrounds.
  const QString a = app::ToQColor(settings.listeCouleurA).name();
  const QString b = app::ToQColor(settings.listeCouleurB).name();
  // popupMode 1 is QToolButton::MenuButtonPopup. Such buttons get 13 pixels of right padding for
  // their 12-pixel menu part, which is set off by a line in colour A.
  SetStyleSheetOnce(m_titleBox,
                    QStringLiteral("#panTitre{border:1px solid %1;border-radius:4px;background:%2;}"
                                   "QToolButton{background:%2;border:1px solid %1;color:%1;"
                                   "border-radius:3px;padding:2px;}"
                                   "QToolButton[popupMode=\"1\"]{padding-right:13px;}"
                                   "QToolButton::menu-button{border:none;border-left:1px solid %1;width:12px;}")
                        .arg(a, b));
  QPalette palette = m_labelTitre->palette();
  palette.setColor(QPalette::WindowText, app::ToQColor(settings.listeCouleurA));
  m_labelTitre->setPalette(palette);
  // Colour C is the title's shadow.
  m_labelTitre->SetShadowColour(app::ToQColor(settings.listeCouleurC));
  m_calendar->ApplyTheme(settings);
  m_dayPanel->ApplyTheme(settings);
}

bool TLeftPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_labelTitre && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit moveRequested(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    // The press is consumed, so the label never sees it; any other event or button goes to
    // QWidget's handling.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ombrel::mainwindow
