/*
 * Runs the year grid of day titles and marks: columns are months, rows are day numbers. Each
 * showing resets the spinner to today's year and refills. Fill reads every day of the year through
 * the store into cell text and a tag holding the marks. Emptying and re-initialising write through
 * the store and refill the whole grid. Editing goes through the owned TFDlgJour, writes the
 * changed days in one call and updates only their cells.
 */
#include "agenda/dlg_feries.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <vector>

#include "agenda/agenda_store.h"
#include "agenda/dlg_jour.h"
#include "agenda/year_grid.h"
#include "app/clock.h"
#include "app/date_format.h"
#include "app/dialog_keys.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"

namespace ombrel::agenda {
namespace {

const QString kClearQuestion = QStringLiteral("Vider les entêtes de jours");
const QString kInitialiseQuestion = QStringLiteral("Initialiser les jours à partir du fichier DATES.TXT");

// Keeps a widget from drawing for the life of the object, also through an
// exception.
class DrawingSuspended {
 public:
  // RAII, so drawing resumes even if Fill throws.
  explicit DrawingSuspended(QWidget* widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
  ~DrawingSuspended() { m_widget->setUpdatesEnabled(true); }
  DrawingSuspended(const DrawingSuspended&) = delete;
  DrawingSuspended& operator=(const DrawingSuspended&) = delete;

 private:
  QWidget* m_widget;
};

// Only Yes confirms; No or closing the box gives false.
bool Confirmed(const QString& question, QWidget* parent) {
  return app::ShowMessage(app::MessageKind::kConfirmation, question, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::NoButton, parent) == QMessageBox::Yes;
}

// The marks of a later day of an edited run: its vacation mark follows the
// dialog's, its holiday mark stays.
int WithVacation(int ferie, bool vacation) {
  // Bit 2 is the vacation mark and bit 1 the holiday mark. 3 without vacation gives 1, and 0 with
  // vacation gives 2. Values outside 0..3 stay as they are.
  switch (ferie) {
    case 0:
    case 2:
      return vacation ? 2 : 0;
    case 1:
    case 3:
      return vacation ? 3 : 1;
    default:
      return ferie;
  }
}

}  // namespace

TFDlgFeries::TFDlgFeries(AgendaStore& store, QWidget* parent) : QDialog(parent), m_store(store) {
  setObjectName(QStringLiteral("FDlgFeries"));
  setWindowTitle(QStringLiteral("Vacances & Jours fériés"));
  setSizeGripEnabled(true);
  resize(kWidth, kHeight);
  m_sg = new TYearGrid;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_sg, 1);
  layout->addWidget(BuildCommands());
  // A child of this dialog, reused for every edit.
  m_dlgJour = new TFDlgJour(this);

  // Any change of year refills the grid at once.
  connect(m_seAnnee, &QSpinBox::valueChanged, this, &TFDlgFeries::Fill);
  connect(m_btnVider, &QPushButton::clicked, this, &TFDlgFeries::ClearYear);
  connect(m_btnInitialiser, &QPushButton::clicked, this, &TFDlgFeries::InitialiseYear);
  connect(m_btnEditer, &QPushButton::clicked, this, &TFDlgFeries::EditSelection);
  connect(m_btnFermer, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_sg, &TYearGrid::dayCellDoubleClicked, this, &TFDlgFeries::EditCell);
}

QWidget* TFDlgFeries::BuildCommands() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("panCommandes"));
  panel->setFixedHeight(kBelowGrid);
  m_seAnnee = new QSpinBox;
  m_seAnnee->setObjectName(QStringLiteral("seAnnee"));
  m_seAnnee->setRange(kFirstYear, kLastYear);
  m_btnVider = new QPushButton(QStringLiteral("Vider l'année"));
  m_btnVider->setObjectName(QStringLiteral("btnVider"));
  m_btnInitialiser = new QPushButton(QStringLiteral("Valeurs initiales"));
  m_btnInitialiser->setObjectName(QStringLiteral("btnInitialiser"));
  m_btnEditer = new QPushButton(QStringLiteral("Editer ce(s) jour(s)"));
  m_btnEditer->setObjectName(QStringLiteral("btnEditer"));
  m_btnFermer = new QPushButton(QStringLiteral("Fermer"));
  m_btnFermer->setObjectName(QStringLiteral("btnFermer"));
  QFont bold = m_btnFermer->font();
  bold.setBold(true);
  m_btnFermer->setFont(bold);
  for (QPushButton* button : {m_btnVider, m_btnInitialiser, m_btnEditer, m_btnFermer})
    button->setAutoDefault(false);

  auto* label = new QLabel(QStringLiteral("Année"));
  label->setBuddy(m_seAnnee);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->addWidget(label);
  layout->addWidget(m_seAnnee);
  layout->addSpacing(20);
  layout->addWidget(m_btnVider);
  layout->addWidget(m_btnInitialiser);
  layout->addWidget(m_btnEditer);
  layout->addStretch(1);
  layout->addWidget(m_btnFermer);
  return panel;
}

QString TFDlgFeries::DayCellText(app::DateValue day, const QString& titre) {
  const QString letter =
      app::AgendaLocale().dayName(app::IsoWeekday(day), QLocale::ShortFormat).toUpper().left(1);
  // The day is padded to two characters, so day 5 gives "<B> 5 X</B><INDENT x=\"32\">". That
  // prefix is 3+2+1+1+4+15 = 26 characters, which is kPrefixLength.
  return QStringLiteral("<B>%1 %2</B><INDENT x=\"32\">").arg(app::DayOf(day), 2).arg(letter) + titre;
}

int TFDlgFeries::year() const {
  return m_seAnnee->value();
}

app::DateValue TFDlgFeries::FirstDayOfShownYear() const {
  return app::EncodeDate(year(), 1, 1);
}

app::DateValue TFDlgFeries::LastDayOfShownYear() const {
  return app::EncodeDate(year(), 12, 31);
}

void TFDlgFeries::showEvent(QShowEvent* event) {
  Activate();
  QDialog::showEvent(event);
}

void TFDlgFeries::Activate() {
  // The blocker keeps setValue from triggering Fill, so Fill runs exactly once here.
  const QSignalBlocker quiet(m_seAnnee);
  m_seAnnee->setRange(kFirstYear, kLastYear);
  m_seAnnee->setValue(app::YearOf(app::Clock::TodayValue()));
  Fill();
}

void TFDlgFeries::Fill() {
  app::HourglassCursor hourglass;
  // The hourglass and the suspension end with this scope.
  DrawingSuspended suspended(m_sg);
  m_sg->ClearCells();
  for (int month = 1; month <= 12; ++month) {
    // Row 0 holds the month headers, and column 0 the day numbers 1..kRows-1.
    m_sg->SetCell(
        month, 0,
        app::AgendaLocale().toString(QDate(year(), month, 1), QStringLiteral("MMMM yyyy")).toUpper());
  }
  for (int day = 1; day < TYearGrid::kRows; ++day) m_sg->SetCell(0, day, QString::number(day) + u' ');
  for (app::DateValue day = FirstDayOfShownYear(); day <= LastDayOfShownYear(); day += 1) {
    const std::optional<DayRecord> record = m_store.Day(day);
    // Days without a row stay blank, and EditCell then ignores them.
    if (!record) continue;
    m_sg->SetCell(app::MonthOf(day), app::DayOf(day), DayCellText(day, record->titre));
    m_sg->SetTag(app::MonthOf(day), app::DayOf(day), record->ferie);
  }
}

void TFDlgFeries::ClearYear() {
  if (!Confirmed(kClearQuestion, this)) return;
  // ClearDays keeps the rows, so after Fill the cells still show their numbers, with empty titles.
  m_store.ClearDays(FirstDayOfShownYear(), LastDayOfShownYear());
  Fill();
}

void TFDlgFeries::InitialiseYear() {
  if (!Confirmed(kInitialiseQuestion, this)) return;
  m_store.ImportDays(FirstDayOfShownYear(), LastDayOfShownYear());
  Fill();
}

void TFDlgFeries::EditSelection() {
  const QRect range = m_sg->Selection();
  // The dates run from the selection's first corner to its last, not cell by cell. Columns 2..3
  // and rows 28..30 give Feb 28..Mar 30. Any header row or column, or Feb 30, makes a date
  // invalid.
  const QDate first(year(), range.left(), range.top());
  const QDate last(year(), range.right(), range.bottom());
  if (!first.isValid() || !last.isValid()) return;
  const int column = m_sg->CurrentColumn();
  const int row = m_sg->CurrentRow();
  // Title and marks come from the current cell, which need not be the first day.
  EditDays(m_sg->Cell(column, row), m_sg->Tag(column, row), app::DateValueOf(first), app::DateValueOf(last));
}

void TFDlgFeries::EditCell(int column, int row) {
  const QString text = m_sg->Cell(column, row);
  if (column < 1 || row < 1 || text.isEmpty()) return;
  const app::DateValue day = app::EncodeDate(year(), column, row);
  EditDays(text, m_sg->Tag(column, row), day, day);
}

void TFDlgFeries::EditDays(const QString& cellText, int marks, app::DateValue first, app::DateValue last) {
  m_dlgJour->setFirstDay(first);
  m_dlgJour->setLastDay(last);
  // Offers at most 20 characters of the title that follows the 26-character prefix.
  m_dlgJour->setTitle(cellText.mid(kPrefixLength, kOfferedTitleLength));
  m_dlgJour->setMarks(marks);
  if (m_dlgJour->exec() != QDialog::Accepted) return;

  const bool vacation = (m_dlgJour->marks() & 2) != 0;
  std::vector<DayUpdate> updates;
  // Runs to the dialog's lastDay, which the user may have changed. Days without a row are skipped,
  // so no rows are created.
  for (app::DateValue day = first; day <= m_dlgJour->lastDay(); day += 1) {
    const std::optional<DayRecord> record = m_store.Day(day);
    if (!record) continue;
    // The first day takes the dialog's title and marks; later days keep their title and only
    // follow the vacation mark.
    updates.push_back(day == first
                          ? DayUpdate{day, DayRecord{m_dlgJour->title(), m_dlgJour->marks()}}
                          : DayUpdate{day, DayRecord{record->titre, WithVacation(record->ferie, vacation)}});
  }
  m_store.UpdateDays(updates);
  for (const DayUpdate& update : updates) {
    const int column = app::MonthOf(update.quand);
    const int row = app::DayOf(update.quand);
    // Only the first day's title changed, so only its cell is rebuilt, keeping the prefix.
    if (update.quand == first)
      m_sg->SetCell(column, row, m_sg->Cell(column, row).left(kPrefixLength) + update.record.titre);
    m_sg->SetTag(column, row, update.record.ferie);
  }
  // Repaints once, after every cell and tag is set.
  m_sg->viewport()->update();
}

void TFDlgFeries::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape close the dialog; other keys go to QDialog.
  if (!app::CloseOnEnterOrEscape(*this, *event)) QDialog::keyPressEvent(event);
}

void OpenFeriesEtVacances(AgendaStore& store, QWidget* parent, const std::function<void()>& refresh) {
  TFDlgFeries dialog(store, parent);
  dialog.exec();
  // refresh runs however the dialog closed, since the edits are already stored.
  if (refresh) refresh();
}

}  // namespace ombrel::agenda
