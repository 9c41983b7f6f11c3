/*
 * Shows one day of the agenda. A header gives the date, weekday, month, week and day-of-year
 * numbers, the day record's title and the moon phase. Below it sit an add bar with a button and a
 * clock label, and a list of the day's tasks. The constructor builds the widgets once, and
 * ApplyTheme stores the settings and colours them. Refresh reads the day through AgendaReader and
 * fills the list using the settings last given to ApplyTheme. The button re-emits
 * addTaskRequested, and the list panel's event filter forwards some mouse releases to the list.
 */
#include "mainwindow/day_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "agenda/agenda_reader.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/stand_in_fonts.h"
#include "mainwindow/html_label.h"
#include "mainwindow/moon_picture.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/style_sheet.h"
#include "mainwindow/task_list.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kAddBarHeight = 32;
constexpr int kListMargin = 4;

// The size is in pixels, unlike the task list's font, which FillTaskList builds with a point size.
QFont Tahoma(int pixels, bool bold) {
  QFont font(app::kTahoma);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A template, so the same setup serves QLabel and TShadowLabel.
template <typename Label>
Label* MakeLabel(const QString& name, int pixels, bool bold, Qt::Alignment alignment) {
  auto* label = new Label;
  label->setObjectName(name);
  label->setFont(Tahoma(pixels, bold));
  label->setAlignment(alignment);
  return label;
}

// Only the WindowText role changes; the widget keeps its other palette colours.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

}  // namespace

TDayPanel::TDayPanel(agenda::AgendaReader& agenda, QWidget* parent) : QFrame(parent), m_agenda(agenda) {
  setObjectName(QStringLiteral("panJour"));
  auto* layout = new QVBoxLayout(this);
  // The one-pixel margins leave room for panJour's one-pixel border from the style sheet.
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(BuildHeader());
  m_headerLine = new QFrame;
  m_headerLine->setObjectName(QStringLiteral("shLigneEntete"));
  m_headerLine->setFixedHeight(1);
  layout->addWidget(m_headerLine);
  layout->addWidget(BuildAddBar());
  layout->addWidget(BuildListPanel(), 1);
}

QWidget* TDayPanel::BuildHeader() {
  m_header = new QWidget;
  m_header->setObjectName(QStringLiteral("panEntete"));
  m_labelJourDate = MakeLabel<TShadowLabel>(QStringLiteral("LabelJourDate"), 21, true, Qt::AlignCenter);
  m_labelJourSemNo =
      MakeLabel<QLabel>(QStringLiteral("LabelJourSemNo"), 9, false, Qt::AlignLeft | Qt::AlignVCenter);
  m_labelJourNumero =
      MakeLabel<QLabel>(QStringLiteral("LabelJourNumero"), 9, false, Qt::AlignLeft | Qt::AlignVCenter);
  m_labelJourNom = MakeLabel<TShadowLabel>(QStringLiteral("LabelJourNom"), 13, true, Qt::AlignCenter);
  m_labelJourMois = MakeLabel<TShadowLabel>(QStringLiteral("LabelJourMois"), 13, true, Qt::AlignCenter);
  m_labelJourEphem = MakeLabel<QLabel>(QStringLiteral("LabelJourEphem"), 9, false, Qt::AlignCenter);
  m_labelJourLune = MakeLabel<QLabel>(QStringLiteral("LabelJourLune"), 9, false, Qt::AlignCenter);
  m_moonJour = new TMoonPicture;
  m_labelJourDate->setFixedWidth(44);

  // Column 0 holds the date over the week and day numbers. Column 1 holds the weekday name, the
  // month and the wrapping title across rows 2 and 3. Column 2 holds the moon picture over its
  // phase mark. Only column 1 stretches, and column 2 keeps at least 40 pixels.
  auto* grid = new QGridLayout(m_header);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  grid->addWidget(m_labelJourDate, 0, 0, 2, 1);
  grid->addWidget(m_labelJourSemNo, 2, 0);
  grid->addWidget(m_labelJourNumero, 3, 0);
  grid->addWidget(m_labelJourNom, 0, 1);
  grid->addWidget(m_labelJourMois, 1, 1);
  grid->addWidget(m_labelJourEphem, 2, 1, 2, 1);
  grid->addWidget(m_moonJour, 0, 2, 2, 1, Qt::AlignCenter);
  grid->addWidget(m_labelJourLune, 2, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(2, 40);
  m_labelJourEphem->setWordWrap(true);
  return m_header;
}

QWidget* TDayPanel::BuildAddBar() {
  m_addBar = new QWidget;
  m_addBar->setObjectName(QStringLiteral("panAjout"));
  m_addBar->setFixedHeight(kAddBarHeight);
  m_btnAjouter = new QPushButton(QStringLiteral("Ajouter une tâche..."));
  m_btnAjouter->setObjectName(QStringLiteral("btnAjouter"));
  m_btnAjouter->setFont(Tahoma(11, false));
  m_btnAjouter->setCursor(Qt::PointingHandCursor);
  // The button takes no keyboard focus, so clicking it leaves focus where it was.
  m_btnAjouter->setFocusPolicy(Qt::NoFocus);
  // A signal-to-signal connection: each click emits addTaskRequested.
  connect(m_btnAjouter, &QPushButton::clicked, this, &TDayPanel::addTaskRequested);
  m_clock = new THtmlLabel;
  m_clock->setObjectName(QStringLiteral("LabelHorloge"));
  auto* layout = new QHBoxLayout(m_addBar);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_btnAjouter);
  layout->addStretch(1);
  layout->addWidget(m_clock);
  return m_addBar;
}

QWidget* TDayPanel::BuildListPanel() {
  m_panListe = new QWidget;
  m_panListe->setObjectName(QStringLiteral("panListe"));
  m_sgJour = new TTaskList;
  auto* layout = new QVBoxLayout(m_panListe);
  layout->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
  layout->addWidget(m_sgJour);
  // The panel itself is watched, so releases on its margin around the list reach eventFilter.
  m_panListe->installEventFilter(this);
  return m_panListe;
}

void TDayPanel::ApplyTheme(const app::Settings& settings) {
  m_theme = settings;
  // In the style sheet, %1 is colour A (border, header line and button text), %2 is D (panel
  // background), %3 is B (header background) and %4 is the list background, shared by the add bar
  // and list panel.
  const QString a = app::ToQColor(settings.listeCouleurA).name();
  const QString b = app::ToQColor(settings.listeCouleurB).name();
  const QString d = app::ToQColor(settings.listeCouleurD).name();
  const QString fond = app::ToQColor(settings.listeCouleurFond).name();
  SetStyleSheetOnce(this,
                    QStringLiteral("#panJour{border:1px solid %1;background:%2;}"
                                   "#panEntete{background:%3;}"
                                   "#shLigneEntete{background:%1;}"
                                   "#panAjout,#panListe{background:%4;}"
                                   "#btnAjouter{color:%1;border:1px solid %1;background:%4;padding:2px 6px;}")
                        .arg(a, d, b, fond));
  // The cast gives the initializer list one element type, so the clock is coloured like the small
  // header labels.
  for (QLabel* label : {m_labelJourSemNo, m_labelJourNumero, m_labelJourLune, static_cast<QLabel*>(m_clock)})
    SetTextColour(label, app::ToQColor(settings.listeCouleurA));
  for (TShadowLabel* label : {m_labelJourDate, m_labelJourNom, m_labelJourMois})
    label->SetShadowColour(app::ToQColor(settings.listeCouleurC));

  // Base and Text set the task list's background and text colours.
  QPalette list = m_sgJour->palette();
  list.setColor(QPalette::Base, app::ToQColor(settings.listeCouleurFond));
  list.setColor(QPalette::Text, app::ToQColor(settings.listeCouleurTexte));
  m_sgJour->setPalette(list);
}

void TDayPanel::Refresh(app::DateValue day) {
  const std::optional<agenda::DayRecord> record = m_agenda.Day(day);
  m_labelJourDate->setText(QString::number(app::DayOf(day)));
  m_labelJourNom->setText(app::WeekdayDayText(day));
  m_labelJourMois->setText(app::MonthYearText(day));
  // Example: a Sunday without a record uses listeCouleurFerie, and so does any day whose record
  // has ferie 1 or 3. A Monday whose record has ferie 2 uses listeCouleurA.
  const bool holiday = (record && (record->ferie == 1 || record->ferie == 3)) || app::IsoWeekday(day) == 7;
  const QColor headerColour = app::ToQColor(holiday ? m_theme.listeCouleurFerie : m_theme.listeCouleurA);
  for (QWidget* label :
       std::initializer_list<QWidget*>{m_labelJourDate, m_labelJourNom, m_labelJourMois, m_labelJourEphem})
    SetTextColour(label, headerColour);
  // Example: ISO week 7 gives "  S 7"; the leading spaces indent the number from the label's left
  // edge.
  m_labelJourSemNo->setText(QStringLiteral("  S %1").arg(app::IsoWeekNumber(day)));
  m_labelJourNumero->setText(QStringLiteral("  J %1").arg(app::DayOfYear(day)));
  // A day without a record empties the title, so the previous day's title does not stay.
  m_labelJourEphem->setText(record ? record->titre : QString());
  m_moonJour->SetDate(day);

  const PhaseMark phase = PhaseMarkOf(day);
  m_labelJourLune->setText(phase.mark);
  m_labelJourLune->setToolTip(phase.name);
  m_moonJour->setToolTip(phase.name);

  FillTaskList(day);
}

void TDayPanel::FillTaskList(app::DateValue day) {
  // Painting is off while the list is rebuilt row by row.
  m_sgJour->setUpdatesEnabled(false);
  m_sgJour->clearContents();
  m_sgJour->setFont(QFont(app::kTahoma, m_theme.listeTaillePolice));
  // The list starts with one row. Each kept task fills the last row, then a new empty row is
  // appended, and the trailing empty row is cut at the end. Example: two tasks take the count from
  // 1 to 2 to 3, then it is trimmed to 2. With no task it stays at 1.
  m_sgJour->setRowCount(1);
  for (const agenda::TaskRow& task : m_agenda.TasksOf(day)) {
    // A task with empty text is skipped and takes no row.
    if (task.texte.isEmpty()) continue;
    const int row = m_sgJour->rowCount() - 1;
    m_sgJour->SetTag(0, row, task.id);
    m_sgJour->SetTag(1, row, static_cast<int>(task.couleur));
    m_sgJour->SetTag(2, row, task.termine);
    QString line = task.texte;
    // A time of 0 shows no time. Otherwise the time precedes the text after two spaces, wrapped in
    // red HTML when alarme is 0 or more.
    if (task.heure != 0) {
      QString time = app::HourMinuteText(task.heure);
      if (task.alarme >= 0) time = QStringLiteral("<FONT color=\"#FF0000\">%1</FONT>").arg(time);
      line = time + QStringLiteral("  ") + task.texte;
    }
    m_sgJour->SetCellText(2, row, line);
    m_sgJour->setRowCount(row + 2);
  }
  if (m_sgJour->rowCount() > 1) m_sgJour->setRowCount(m_sgJour->rowCount() - 1);
  // hasTask reads the first row's id tag; with no task, that row was only cleared.
  const bool hasTask = m_sgJour->Tag(0, 0) != 0;
  // Row heights are fitted only when rows hold tasks.
  if (hasTask) m_sgJour->FitRowHeights();
  // Shown or hidden once updates are on again: a list hidden while its
  // updates are off leaves its last picture on the panel.
  m_sgJour->setUpdatesEnabled(true);
  m_sgJour->setVisible(hasTask);
}

QString TDayPanel::TaskCountText() const {
  // Example: an empty list gives "(aucune tâche)", one task gives "1 tâche" and three give "3
  // tâches".
  if (m_sgJour->Tag(0, 0) == 0) return QStringLiteral("(aucune tâche)");
  if (m_sgJour->rowCount() == 1) return QStringLiteral("1 tâche");
  return QStringLiteral("%1 tâches").arg(m_sgJour->rowCount());
}

// A button other than the left one released on the list's panel, outside the
// list, goes to the list's mouse-up handler in list coordinates; a release
// above the list's top is ignored.
bool TDayPanel::eventFilter(QObject* watched, QEvent* event) {
  // The 4 subtracted from both coordinates is the list's margin. Example: a release at (10, 50)
  // with the list at y 4 reaches the list as (6, 42).
  if (watched == m_panListe && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint position = mouse->position().toPoint();
    if (mouse->button() != Qt::LeftButton && position.y() >= m_sgJour->y())
      m_sgJour->HandleMouseUp(mouse->button(), QPoint(position.x() - 4, position.y() - 4 - m_sgJour->y()));
  }
  // Returning the base class's result lets the release go on to the panel as well.
  return QFrame::eventFilter(watched, event);
}

}  // namespace ombrel::mainwindow
