/*
 * Lays out, fills and paints the month planning grid. Layout splits the widget's width among the
 * shown weekday columns and its height between the two title rows and six week rows. Fill writes
 * each cell's mini-HTML text and day tag for the selected month. paintEvent then draws the texts
 * and, in week rows, a framed day cell with that day's tasks. While a day cell is drawn, the
 * shared selected date points at that day, and a scope guard resets it from the small calendar.
 * Clicks find their cell through the same widths and heights.
 */
#include "mainwindow/planning_grid.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <cstdlib>

#include "agenda/agenda_reader.h"
#include "app/clock.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/mini_html.h"
#include "app/process_state.h"
#include "app/stand_in_fonts.h"
#include "app/text_helpers.h"
#include "mainwindow/pictures.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kTitleRowSpare = 80;  // height left to rows 0 and 1 before the weeks share the rest
constexpr int kWeekdayRowHeight = 30;
constexpr int kWeekRows = 6;
constexpr int kButtonSide = 20;
constexpr int kTextInset = 2;

// ISO weekday (1 Monday .. 7 Sunday) of a display column.
int WeekdayOfColumn(int column, bool sundayFirst) {
  // With Sunday first, column 0 is Sunday (7) and column c from 1 is weekday c; with Monday first,
  // column c is weekday c + 1.
  if (!sundayFirst) return column + 1;
  return column == 0 ? 7 : column;
}

// Display column of a date, from 0.
int ColumnOf(app::DateValue day, bool sundayFirst) {
  const int weekday = app::IsoWeekday(day);
  // The inverse of WeekdayOfColumn: with Sunday first, 7 % 7 puts Sunday at column 0 and Wednesday
  // (3) at column 3; with Monday first, Wednesday is column 2.
  return sundayFirst ? weekday % 7 : weekday - 1;
}

QString HexColour(app::ColourValue value) {
  const QColor colour = app::ToQColor(value);
  // Two uppercase hex digits per channel with no '#', e.g. red 255, green 0, blue 128 gives
  // "FF0080".
  return QString::asprintf("%02X%02X%02X", colour.red(), colour.green(), colour.blue());
}

QString ColourStyle(app::ColourValue value) {
  return QStringLiteral("color:#%1;").arg(HexColour(value));
}

// Restores the selected date from the small calendar when it leaves its scope.
class SelectedDateRestorer {
 public:
  SelectedDateRestorer(app::DateValue& selected, const QCalendarWidget& calendar)
      : m_selected(selected), m_calendar(calendar) {}
  // Runs on every exit from the guard's scope, including unwinding, so the shared date always
  // returns to the calendar's choice, whichever day was drawn.
  ~SelectedDateRestorer() { m_selected = app::DateValueOf(m_calendar.selectedDate()); }
  SelectedDateRestorer(const SelectedDateRestorer&) = delete;
  SelectedDateRestorer& operator=(const SelectedDateRestorer&) = delete;

 private:
  app::DateValue& m_selected;
  const QCalendarWidget& m_calendar;
};

}  // namespace

TPlanningGrid::TPlanningGrid(agenda::AgendaReader& agenda, app::DateValue& selectedDate,
                             QCalendarWidget& calendar, QWidget* parent)
    : QWidget(parent), m_agenda(agenda), m_selectedDate(selectedDate), m_calendar(calendar) {
  setObjectName(QStringLiteral("SGPlanning"));
  // The controls are only created here; their positions come from PlaceRowZeroControls, which
  // Layout and Fill call.
  BuildRowZeroControls();
}

void TPlanningGrid::BuildRowZeroControls() {
  m_monthButton = new QPushButton(this);
  m_monthButton->setObjectName(QStringLiteral("btnMois"));
  m_monthButton->setFlat(true);
  m_monthButton->setCursor(Qt::PointingHandCursor);
  m_monthButton->setFocusPolicy(Qt::NoFocus);
  m_monthButton->setToolTip(QStringLiteral("Affichage \"Plein écran\""));

  m_reduceButton = new QToolButton(this);
  m_reduceButton->setObjectName(QStringLiteral("btnReduire"));
  m_reduceButton->setToolTip(QStringLiteral("Réduire l'application [Echap]"));
  m_reduceButton->setIcon(ReducePicture());
  m_agrandirButton = new QToolButton(this);
  m_agrandirButton->setObjectName(QStringLiteral("btnAgrandir"));
  m_agrandirButton->setToolTip(QStringLiteral("Agrandir"));
  m_agrandirButton->setIcon(AgrandirPicture());
  // Both tool buttons are fixed at kButtonSide square and take no focus, so a click on them leaves
  // keyboard focus where it was.
  for (QToolButton* button : {m_reduceButton, m_agrandirButton}) {
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kButtonSide, kButtonSide);
  }

  m_publisherLabel = new QLabel(this);
  m_publisherLabel->setObjectName(QStringLiteral("lbEditeur"));
  m_publisherLabel->setFont(QFont(app::kCourierNew, 9));
  m_publisherLabel->hide();
}

// Sums the widths of the columns before it and the heights of the rows before it, so hidden
// zero-width columns shift later cells left, e.g. widths {100, 0, 100}: column 2 starts at x 100.
QRect TPlanningGrid::CellRect(int column, int row) const {
  int x = 0, y = 0;
  for (int c = 0; c < column; ++c) x += m_columnWidths[c];
  for (int r = 0; r < row; ++r) y += m_rowHeights[r];
  return QRect(x, y, m_columnWidths[column], m_rowHeights[row]);
}

void TPlanningGrid::Layout() {
  app::Settings& settings = app::CurrentSettings();
  const bool sundayFirst = settings.semaineCommenceDimanche;
  int shown = 0;
  for (bool day : settings.afficherJour) shown += day ? 1 : 0;
  // When no weekday is shown, Monday (afficherJour index 0) is switched on in the settings in
  // memory, so the division below never divides by zero.
  if (shown == 0) {
    settings.afficherJour[0] = true;
    shown = 1;
  }
  const int gridWidth = width();
  // Each shown column gets width / shown - 1, and the last shown column takes the rest so the
  // widths sum to the grid width: width 700 with 5 shown gives w 139 and a last column of 700 -
  // 556 = 144.
  const int w = gridWidth / shown - 1;
  // Column 7 stays zero-wide, so paintEvent skips it and CellAt never matches it.
  m_columnWidths[7] = 0;
  int lastShown = 0;
  for (int column = 0; column < 7; ++column) {
    // afficherJour is indexed by ISO weekday minus one, so Monday is index 0 whichever day starts
    // the week.
    const bool visible = settings.afficherJour[WeekdayOfColumn(column, sundayFirst) - 1];
    m_columnWidths[column] = visible ? w : 0;
    if (visible) lastShown = column;
  }
  m_columnWidths[lastShown] = gridWidth - w * (shown - 1);

  // The week rows share what is left after kTitleRowSpare, one pixel less each, and row 0 absorbs
  // the remainder so the rows fill the height: height 680 gives h = 600 / 6 - 1 = 99 and row 0 =
  // 680 - 30 - 594 = 56.
  const int h = (height() - kTitleRowSpare) / kWeekRows - 1;
  for (int row = 2; row < kRows; ++row) m_rowHeights[row] = h;
  m_rowHeights[1] = kWeekdayRowHeight;
  m_rowHeights[0] = height() - kWeekdayRowHeight - kWeekRows * h;
  PlaceRowZeroControls();
  update();
}

void TPlanningGrid::PlaceRowZeroControls() {
  const int gridWidth = width();
  m_monthButton->move((gridWidth - m_monthButton->width()) / 2, 8);
  m_agrandirButton->move(gridWidth - m_agrandirButton->width() - 10, 8);
  // With both tool buttons kButtonSide wide, the reduce button ends 2 pixels left of Agrandir.
  m_reduceButton->move(m_agrandirButton->x() - m_agrandirButton->width() - 2, 8);
  // The label is sized to its current text first, so its right edge lands exactly
  // m_publisherRightMargin from the grid's right edge.
  m_publisherLabel->adjustSize();
  m_publisherLabel->move(gridWidth - m_publisherLabel->width() - m_publisherRightMargin, 10);
}

void TPlanningGrid::Fill() {
  FillWeekdayNames();
  // Fonts are applied before the title text is set, so the size hint below is measured in the
  // 29-pixel bold title font.
  ApplyFonts();
  m_monthButton->setText(app::MonthYearText(m_selectedDate));
  // The button is widened 20 pixels past its size hint before PlaceRowZeroControls centres it, so
  // the centring uses the final width.
  m_monthButton->resize(m_monthButton->sizeHint().width() + 20, m_monthButton->sizeHint().height());
  // Week rows are cleared to empty text and tag 0, so cells outside the new month draw nothing and
  // ignore clicks.
  for (int row = 2; row < kRows; ++row) m_cells[row].fill(Cell{});
  FillDays();
  PlaceRowZeroControls();
  update();
}

void TPlanningGrid::FillWeekdayNames() {
  const bool sundayFirst = app::CurrentSettings().semaineCommenceDimanche;
  // The weekday names come from the week of today: its Monday, or the Sunday before it when weeks
  // start on Sunday, then six more days in display order.
  const app::DateValue first = app::MondayOfWeek(app::Clock::TodayValue()) - (sundayFirst ? 1 : 0);
  for (int i = 0; i < 7; ++i) m_cells[1][i] = Cell{app::WeekdayName(first + i), 0};
}

void TPlanningGrid::ApplyFonts() {
  const app::Settings& settings = app::CurrentSettings();
  QFont base(app::kTahoma, settings.planningTaillePolice);
  setFont(base);
  QFont title(app::kTahoma);
  title.setPixelSize(29);
  title.setBold(true);
  m_monthButton->setFont(title);
  // The date colour reaches both the month title and the publisher label through their style
  // sheets, and their transparent backgrounds let the grid's painting show through.
  const QString dateColour = ColourStyle(settings.planningCouleurDate);
  m_monthButton->setStyleSheet(
      QStringLiteral("QPushButton{border:none;background:transparent;%1}").arg(dateColour));
  m_publisherLabel->setStyleSheet(QStringLiteral("QLabel{background:transparent;%1}").arg(dateColour));
}

void TPlanningGrid::FillDays() {
  const app::Settings& settings = app::CurrentSettings();
  const bool sundayFirst = settings.semaineCommenceDimanche;
  const app::DateValue first = app::FirstDayOfMonth(m_selectedDate);
  const app::DateValue last = app::LastDayOfMonth(m_selectedDate);
  const QString holidayColour = HexColour(settings.planningCouleurDateFerie);
  // Days start in row 2, and the row advances after the day in column 6. In a Monday-first month
  // starting on Wednesday, day 1 is column 2 and Sunday 5 is column 6, so day 6 opens row 3.
  int row = 2;
  for (app::DateValue day = first; day <= last; ++day) {
    const int column = ColumnOf(day, sundayFirst);
    QString text = QStringLiteral("<B> %1</B>").arg(app::DayOf(day));
    bool vacation = false;
    if (const std::optional<agenda::DayRecord> record = m_agenda.Day(day)) {
      // ferie 2 or 3 marks a vacation, and 1 or 3 (or a Sunday) takes the holiday colour. The
      // colour applies only to days that have an agenda record, Sundays included.
      vacation = record->ferie == 2 || record->ferie == 3;
      text += QLatin1Char(' ') + record->titre;
      if (record->ferie == 1 || record->ferie == 3 || app::IsoWeekday(day) == 7)
        text = QStringLiteral("<FONT color=\"#%1\">%2</FONT>").arg(holidayColour, text);
    }
    // The tag keeps the day of the month, which DrawDayCell and mousePressEvent turn back into a
    // date of the selected month.
    m_cells[row][column] = Cell{text, app::DayOf(day), vacation};
    if (column == 6) ++row;
  }
}

void TPlanningGrid::SetBackgroundPicture(const QImage& picture) {
  m_picture = picture;
  update();
}

void TPlanningGrid::SetPublisherRightMargin(int margin) {
  m_publisherRightMargin = margin;
  PlaceRowZeroControls();
}

QFont TPlanningGrid::CellFont(int row) const {
  const int size = app::CurrentSettings().planningTaillePolice;
  // Row 0 uses 22 points, row 1 uses the setting times 11 / 8 (8 gives 11), and week rows use the
  // setting itself; all are bold.
  QFont font(app::kTahoma, row == 0 ? 22 : row == 1 ? size * 11 / 8 : size);
  font.setBold(true);
  return font;
}

void TPlanningGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The background colour goes first, then the picture at the top left, unscaled, and the cells
  // are drawn over both.
  painter.fillRect(rect(), app::ToQColor(app::CurrentSettings().couleurArrierePlan));
  if (!m_picture.isNull()) painter.drawImage(QPoint(0, 0), m_picture);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // Hidden columns, column 7 and zero-height rows get neither text nor a day frame.
      if (m_columnWidths[column] <= 0 || m_rowHeights[row] <= 0) continue;
      DrawCellText(painter, column, row);
      if (row >= 2) DrawDayCell(painter, column, row);
    }
  }
}

void TPlanningGrid::DrawCellText(QPainter& painter, int column, int row) const {
  const QString& text = m_cells[row][column].text;
  if (text.isEmpty()) return;
  const QRect cell = CellRect(column, row).adjusted(kTextInset, 1, -kTextInset, -1);
  const Qt::Alignment alignment = row == 0   ? Qt::AlignCenter
                                  : row == 1 ? Qt::AlignHCenter | Qt::AlignTop
                                             : Qt::AlignLeft | Qt::AlignTop;
  app::DrawMiniHtml(painter, cell, text, CellFont(row),
                    app::ToQColor(app::CurrentSettings().planningCouleurDate), alignment);
}

void TPlanningGrid::DrawDayCell(QPainter& painter, int column, int row) {
  const int tag = m_cells[row][column].tag;
  // Tags outside 1 .. days in the month, such as 0 for empty cells, draw no frame and no tasks.
  if (tag < 1 || tag > app::DaysInMonth(m_selectedDate)) return;
  // The guard is declared before m_selectedDate is pointed at the drawn day below, so the
  // calendar's date is put back when the method returns or unwinds.
  SelectedDateRestorer restorer(m_selectedDate, m_calendar);
  const app::Settings& settings = app::CurrentSettings();
  const app::DateValue day = app::EncodeDate(app::YearOf(m_selectedDate), app::MonthOf(m_selectedDate), tag);
  const QRect cell = CellRect(column, row);
  // QRect::right() is left + width - 1, so these bounds run one pixel further: a cell at x 0 and
  // 100 wide gives left 1 and right 100.
  const int left = cell.left() + 1, top = cell.top() + 1, right = cell.right() + 1,
            bottom = cell.bottom() + 1;

  m_selectedDate = day;
  const std::vector<agenda::TaskRow> tasks = m_agenda.TasksOf(day);
  bool hasTasks = false;
  // Any task with text counts, including those that will not fit in the cell below.
  for (const agenda::TaskRow& task : tasks) hasTasks = hasTasks || !task.texte.isEmpty();
  DrawFrame(painter, QRect(QPoint(left, top), QPoint(right, bottom)), day, m_cells[row][column].vacation,
            hasTasks);

  // s is the inner font size, o the line pitch and t the bullet size: s 7 gives o 13 and t 10.
  const int s = settings.planningTaillePoliceInterieure;
  const int o = s * 13 / 7;
  const int t = s * 10 / 7;
  QFont font(app::kTahoma, s);
  const QFontMetrics metrics(font);
  const int h = metrics.height();
  // v centres a text line of height h within the pitch o, clamped at 0 when the text is taller
  // than the pitch.
  const int v = std::max(0, (o - h) / 2);
  const QColor textColour = app::ToQColor(settings.planningCouleurTexte);
  // The time column is "00:00" plus one digit's advance, which leaves a gap before the task text.
  const int timeWidth =
      metrics.horizontalAdvance(QStringLiteral("00:00")) + metrics.horizontalAdvance(QLatin1Char('0'));
  painter.setFont(font);
  // q counts tasks with text, drawn or not, so a task's line depends only on the non-empty tasks
  // before it.
  int q = 1;
  for (const agenda::TaskRow& task : tasks) {
    const QString text = app::RemoveCharacters(task.texte, QStringLiteral("\r\n"));
    if (text.isEmpty()) continue;
    // A line is drawn only while it ends above the bottom: with top 0, bottom 100, t 10 and o 13,
    // q 5 gives 88 and is drawn, while q 6 gives 101 and is not.
    if (top + t + o * (q + 1) < bottom) {
      const int yq = top + 24 + o * (q - 1);
      // The bullet is centred vertically in its line of pitch o.
      const int ys = yq + (o - t) / 2;
      m_sprites.DrawBullet(painter, QPoint(left + 10, ys), t, app::ToQColor(task.couleur), task.termine == 1);
      int start = left + t + 16;
      const QString time = app::HourMinuteText(task.heure);
      // "00:00" stands for no time: nothing is drawn and the text starts at the time column. An
      // alarm (alarme >= 0) shows the time in the holiday colour.
      if (time != QStringLiteral("00:00")) {
        painter.setPen(app::ToQColor(task.alarme >= 0 ? settings.planningCouleurDateFerie
                                                      : settings.planningCouleurTexte));
        m_sprites.DrawText(painter, QPoint(start, yq + v), time,
                           QRect(QPoint(start, yq + v), QPoint(right - 10, bottom)));
        start += timeWidth;
      }
      painter.setPen(textColour);
      m_sprites.DrawText(painter, QPoint(start, yq + std::abs(o - h) / 2), text,
                         QRect(QPoint(start, yq + v), QPoint(right - 10, bottom)));
    }
    ++q;
  }
}

void TPlanningGrid::DrawFrame(QPainter& painter, const QRect& rect, app::DateValue day, bool vacation,
                              bool hasTasks) {
  const app::Settings& settings = app::CurrentSettings();
  // Today takes precedence over a vacation, with pen widths 3, 2 and 1 for today, vacation and
  // ordinary days.
  const bool today = day == app::Clock::TodayValue();
  app::ColourValue pen = settings.planningCouleurBord, fill = settings.planningCouleurFond;
  int penWidth = 1;
  if (today) {
    pen = settings.planningCouleurBordAujourdhui;
    fill = settings.planningCouleurFondAujourdhui;
    penWidth = 3;
  } else if (vacation) {
    pen = settings.planningCouleurBordVacances;
    fill = settings.planningCouleurFondVacances;
    penWidth = 2;
  }
  const int mode = settings.modeTransparenceCases;
  // Modes 1 to 4 fill today, days with tasks, either, or every cell; any other value leaves the
  // frame unfilled.
  const bool filled =
      (mode == 1 && today) || (mode == 2 && hasTasks) || (mode == 3 && (hasTasks || today)) || mode == 4;
  // GDI's RoundRect(x1, y1, x2, y2) covers x1 .. x2 - 1: the pen runs along the middle of that box.
  const QRectF box(rect.left() + 5.5, rect.top() + 20.5, rect.right() - 5 - (rect.left() + 5) - 1,
                   rect.bottom() - 5 - (rect.top() + 20) - 1);
  if (!settings.couleursInversees) {
    m_sprites.DrawFrame(painter, QPoint(rect.left() + 5, rect.top() + 20),
                        {box.size(), app::ToQColor(pen), penWidth, filled ? app::ToQColor(fill) : QColor()});
    return;
  }
  // Inverted colours: the outline inverts what lies under it, so it is
  // drawn in place.
  painter.save();
  if (filled) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(app::ToQColor(fill));
    painter.drawRoundedRect(box, 5, 5);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // RasterOp_NotDestination inverts the pixels under the pen. Antialiasing is off so whole pixels
  // are inverted, and save/restore hand the next cell an unchanged painter.
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter.setPen(QPen(Qt::white, penWidth));
  painter.drawRoundedRect(box, 5, 5);
  painter.restore();
}

// Walks the widths and heights as CellRect adds them, so zero-width columns never match. A point
// past the last column or row leaves column or row at kColumns or kRows and returns false.
bool TPlanningGrid::CellAt(const QPoint& point, int& column, int& row) const {
  int x = 0;
  for (column = 0; column < kColumns; ++column) {
    if (point.x() >= x && point.x() < x + m_columnWidths[column]) break;
    x += m_columnWidths[column];
  }
  int y = 0;
  for (row = 0; row < kRows; ++row) {
    if (point.y() >= y && point.y() < y + m_rowHeights[row]) break;
    y += m_rowHeights[row];
  }
  return column < kColumns && row < kRows;
}

void TPlanningGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  int column = 0, row = 0;
  if (!CellAt(event->position().toPoint(), column, row)) return;
  // A press on the title or weekday row moves the window instead of selecting a day.
  if (row <= 1) {
    emit moveRequested(event->globalPosition().toPoint());
    return;
  }
  const int tag = m_cells[row][column].tag;
  // Only cells holding a day emit, as that day of the selected month; empty cells stay silent.
  if (tag >= 1)
    emit daySelected(app::EncodeDate(app::YearOf(m_selectedDate), app::MonthOf(m_selectedDate), tag));
}

void TPlanningGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of a double click has already reached mousePressEvent, so on a day cell
  // daySelected comes before addTaskRequested.
  if (event->button() == Qt::LeftButton) emit addTaskRequested();
}

void TPlanningGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Runs after the base class has handled the event, so widths and heights always match the new
  // size.
  Layout();
}

}  // namespace ombrel::mainwindow
