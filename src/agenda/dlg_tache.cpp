/*
 * Creates, edits and deletes agenda tasks through one dialog over an AgendaStore. At each opening,
 * the task id chooses the mode. ShowStep resets the controls, then either loads the stored task
 * (repetition panel collapsed, "Supprimer" shown) or prepares a new task with the remembered alarm
 * and no repetition. Times are day fractions of app::DateValue, where zero means no time.
 * ApplyTimeMode keeps the clock button, time field and alarm panel in step. done routes each exit
 * code: OK saves and the three menu codes delete. Every write goes through Saved, so a store
 * failure shows a message and keeps the dialog open.
 */
#include "agenda/dlg_tache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "agenda/agenda_store.h"
#include "agenda/legend_item_delegate.h"
#include "agenda/series.h"
#include "agenda/task_codes.h"
#include "agenda/task_memo.h"
#include "agenda/time_spin_edit.h"
#include "app/clock.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/dialog_keys.h"
#include "app/legend.h"
#include "app/message_box.h"
#include "app/process_state.h"
#include "app/text_helpers.h"
#include "app/write_failure_message.h"

namespace ombrel::agenda {
namespace {

// The client width is fixed; the height is the sum of the panels' fixed heights (see FitHeight).
constexpr int kDialogWidth = 380;
constexpr int kTextPanelHeight = 160;
constexpr int kCommandPanelHeight = 40;
// 288 five-minute slots in a day, used to round times down to a slot.
constexpr int kFiveMinutesPerDay = 24 * 12;
constexpr app::ColourValue kDoneBackground = 15000804;

const QString kHeureHint = QStringLiteral(
    "Pour définir une heure\r\nCliquez dans les Heures ou les Minutes,\r\npuis sur les flèches pour définir "
    "l'horaire");
const QString kSeriesQuestion = QStringLiteral("Supprimer la tâche et la programmation à venir");
const QString kDayQuestion = QStringLiteral("Supprimer toutes les taches de la journée");
const QString kMidnightWarning = QStringLiteral("L'alarme ne peut être définie avant minuit");
const QString kTaskNotSaved = QStringLiteral("La tâche n'a pas été enregistrée");
const QString kDeletionNotSaved = QStringLiteral("La suppression n'a pas été enregistrée");

// A DateValue holds days, with the time of day as its fraction; 0.75 gives 18:00. The modulo turns
// a result of a whole day into midnight, which keeps it inside QTime's range.
QTime TimeOfDay(app::DateValue value) {
  const double fraction = value - std::floor(value);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(app::Milliseconds(fraction) % 86400000));
}

// Turns a time back into a day fraction; 06:00 gives 0.25.
app::DateValue ValueOf(const QTime& time) {
  return time.msecsSinceStartOfDay() / app::kMsPerDay;
}

QString Shown(const QString& text) {
  return app::DisplayedText(text);
}

// A clock face for the time button.
QIcon ClockIcon() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Qt::black, 1.2));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  painter.drawLine(QPointF(8, 8), QPointF(8, 4));
  painter.drawLine(QPointF(8, 8), QPointF(11, 8));
  return QIcon(picture);
}

// A rounded swatch of a legend colour, used as the item icon in the colour list.
QIcon Swatch(app::ColourValue colour) {
  QPixmap picture(14, 14);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::black);
  painter.setBrush(app::ToQColor(colour));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
  return QIcon(picture);
}

// Items keep their order in entries, so a combo index equals the index in the code table. LoadTask
// and WriteCommonFields rely on this.
void FillCodeList(QComboBox* list, const auto& entries) {
  for (const CodeEntry& entry : entries) list->addItem(QString::fromUtf8(entry.text), entry.value);
}

}  // namespace

// The store is held by reference and must outlive the dialog.
TFDlgTache::TFDlgTache(AgendaStore& store, QWidget* parent) : QDialog(parent), m_store(store) {
  setObjectName(QStringLiteral("FDlgTache"));
  auto* layout = new QVBoxLayout(this);
  // Zero margins and spacing let the dialog height be exactly the sum of the panels.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildTextPanel();
  BuildAlarmPanel();
  BuildProgPanel();
  BuildCommandPanel();
  for (QWidget* panel : {m_panTexte, m_panAlarme, m_panProg, m_panCommandes}) layout->addWidget(panel);
  layout->addStretch(1);
  // Each call also refits the dialog height.
  SetPanelHeight(m_panTexte, kTextPanelHeight);
  SetPanelHeight(m_panAlarme, kAlarmPanelHeight);
  SetPanelHeight(m_panProg, kProgPanelHeight);
  SetPanelHeight(m_panCommandes, kCommandPanelHeight);
}

void TFDlgTache::BuildTextPanel() {
  m_panTexte = new QWidget;
  m_panTexte->setObjectName(QStringLiteral("panTexte"));
  m_btnHeure = new QToolButton;
  m_btnHeure->setObjectName(QStringLiteral("btnHeure"));
  m_btnHeure->setCheckable(true);
  m_btnHeure->setIcon(ClockIcon());
  m_btnHeure->setToolTip(Shown(kHeureHint));
  m_seHeure = new TTimeSpinEdit;
  m_seHeure->setObjectName(QStringLiteral("seHeure"));
  // The width fits the text "00:000" plus 30 pixels.
  m_seHeure->setFixedWidth(m_seHeure->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 30);
  m_lbSansHeure = new QLabel(QStringLiteral("(heure non précisée)"));
  m_lbSansHeure->setObjectName(QStringLiteral("lbSansHeure"));
  m_cbCouleur = new QComboBox;
  m_cbCouleur->setObjectName(QStringLiteral("cbCouleur"));
  m_cbCouleur->setItemDelegate(new TLegendItemDelegate(m_cbCouleur));
  // As many visible rows as there are legends, so the whole list opens without scrolling.
  m_cbCouleur->setMaxVisibleItems(app::kLegendCount);
  m_cbCouleur->setMinimumWidth(150);
  m_memo = new TTaskMemo;
  m_memo->setObjectName(QStringLiteral("Memo"));
  m_memo->setToolTip(QStringLiteral("[Ctrl+Entrée] pour sauter une ligne"));

  auto* top = new QHBoxLayout;
  top->addWidget(m_btnHeure);
  top->addWidget(m_seHeure);
  top->addWidget(m_lbSansHeure);
  top->addStretch(1);
  top->addWidget(m_cbCouleur);
  auto* layout = new QVBoxLayout(m_panTexte);
  layout->setContentsMargins(8, 8, 8, 4);
  layout->addLayout(top);
  layout->addWidget(m_memo);

  // Any time change, typed or set, re-derives the timed or untimed state.
  connect(m_seHeure, &QTimeEdit::timeChanged, this, &TFDlgTache::ApplyTimeMode);
  connect(m_btnHeure, &QToolButton::clicked, this, &TFDlgTache::OnClockButton);
}

void TFDlgTache::BuildAlarmPanel() {
  m_panAlarme = new QWidget;
  m_panAlarme->setObjectName(QStringLiteral("panAlarme"));
  m_cbAlarme = new QComboBox;
  m_cbAlarme->setObjectName(QStringLiteral("cbAlarme"));
  FillCodeList(m_cbAlarme, kAlarmLeads);
  m_cbAlarme->setMaxVisibleItems(9);
  auto* layout = new QHBoxLayout(m_panAlarme);
  layout->setContentsMargins(8, 2, 8, 2);
  layout->addWidget(new QLabel(QStringLiteral("Alarme")));
  layout->addWidget(m_cbAlarme, 1);
}

void TFDlgTache::BuildProgPanel() {
  m_panProg = new QWidget;
  m_panProg->setObjectName(QStringLiteral("panProg"));
  m_cbProg = new QComboBox;
  m_cbProg->setObjectName(QStringLiteral("cbProg"));
  FillCodeList(m_cbProg, kRepetitions);
  m_cbProg->setMaxVisibleItems(10);
  m_lbLimD = new QLabel(QStringLiteral("jusqu'au"));
  m_seProgLimD = new QDateEdit;
  m_seProgLimD->setObjectName(QStringLiteral("seProgLimD"));
  m_seProgLimD->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  m_lbLimH = new QLabel(QStringLiteral("jusqu'à"));
  m_seProgLimH = new QTimeEdit;
  m_seProgLimH->setObjectName(QStringLiteral("seProgLimH"));
  m_seProgLimH->setDisplayFormat(QStringLiteral("HH:mm"));
  m_ckOuvrable = new QCheckBox(QStringLiteral("sauf week-end"));
  m_ckOuvrable->setObjectName(QStringLiteral("ckOuvrable"));
  m_ckOuvrable->setToolTip(QStringLiteral("Ne pas programmer les week-end"));
  // New tasks skip weekends by default.
  m_ckOuvrable->setChecked(true);

  auto* first = new QHBoxLayout;
  first->addWidget(new QLabel(QStringLiteral("Programmation")));
  first->addWidget(m_cbProg, 1);
  auto* second = new QHBoxLayout;
  second->addWidget(m_lbLimD);
  second->addWidget(m_seProgLimD);
  second->addWidget(m_lbLimH);
  second->addWidget(m_seProgLimH);
  second->addStretch(1);
  second->addWidget(m_ckOuvrable);
  auto* layout = new QVBoxLayout(m_panProg);
  layout->setContentsMargins(8, 2, 8, 2);
  layout->setSpacing(2);
  layout->addLayout(first);
  layout->addLayout(second);
  connect(m_cbProg, &QComboBox::currentIndexChanged, this, &TFDlgTache::OnRepetitionChanged);
}

void TFDlgTache::BuildCommandPanel() {
  m_panCommandes = new QWidget;
  m_panCommandes->setObjectName(QStringLiteral("panCommandes"));
  m_btnSupprimer = new QPushButton(QStringLiteral("Supprimer"));
  m_btnSupprimer->setObjectName(QStringLiteral("btnSupprimer"));
  m_popSuppr = new QMenu(this);
  m_popSuppr->setObjectName(QStringLiteral("popSuppr"));
  QAction* one = m_popSuppr->addAction(QStringLiteral("Supprimer cette tâche"));
  one->setObjectName(QStringLiteral("mSupprimer"));
  QAction* series = m_popSuppr->addAction(QStringLiteral("Supprimer la programmation"));
  series->setObjectName(QStringLiteral("mSupprimerProg"));
  m_popSuppr->addSeparator();
  QAction* day = m_popSuppr->addAction(QStringLiteral("Supprimer les tâches de la journée"));
  day->setObjectName(QStringLiteral("mPurger"));
  // The menu actions close with their own result codes; done handles them and exec returns them.
  connect(one, &QAction::triggered, this, [this] { done(kDeleteTask); });
  connect(series, &QAction::triggered, this, [this] { done(kDeleteSeries); });
  connect(day, &QAction::triggered, this, [this] { done(kDeleteDay); });
  m_btnSupprimer->setMenu(m_popSuppr);
  m_btnAnnuler = new QPushButton(QStringLiteral("Annuler"));
  m_btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
  m_btnValider = new QPushButton(QStringLiteral("Valider"));
  m_btnValider->setObjectName(QStringLiteral("btnValider"));
  // No button is auto-default, so Enter reaches keyPressEvent instead of pressing the focused
  // button.
  for (QPushButton* button : {m_btnSupprimer, m_btnAnnuler, m_btnValider}) button->setAutoDefault(false);
  connect(m_btnAnnuler, &QPushButton::clicked, this, [this] { done(kCancel); });
  connect(m_btnValider, &QPushButton::clicked, this, [this] { done(kOk); });

  auto* layout = new QHBoxLayout(m_panCommandes);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(m_btnSupprimer);
  layout->addStretch(1);
  layout->addWidget(m_btnAnnuler);
  layout->addWidget(m_btnValider);
}

app::DateValue TFDlgTache::NowRoundedToFiveMinutes() {
  const double timeOfDay = app::Clock::Now().time().msecsSinceStartOfDay() / app::kMsPerDay;
  // Rounds down to a five-minute slot. For example, 10:07 is 121.4 slots; the floor gives 121,
  // which is 10:05.
  return std::floor(timeOfDay * kFiveMinutesPerDay) / kFiveMinutesPerDay;
}

void TFDlgTache::setTimeValue(app::DateValue time) {
  m_seHeure->setTime(TimeOfDay(time));
  // Called directly because timeChanged does not fire when the time stays the same.
  ApplyTimeMode();
}

app::DateValue TFDlgTache::timeValue() const {
  return ValueOf(m_seHeure->time());
}

void TFDlgTache::SetPanelHeight(QWidget* panel, int height) {
  panel->setFixedHeight(height);
  FitHeight();
}

// The client area is exactly the four panels: the window system adds its
// title bar and borders around it.
void TFDlgTache::FitHeight() {
  int sum = 0;
  for (QWidget* panel : {m_panTexte, m_panAlarme, m_panProg, m_panCommandes})
    if (panel != nullptr) sum += panel->maximumHeight() < QWIDGETSIZE_MAX ? panel->maximumHeight() : 0;
  setFixedSize(kDialogWidth, sum);
}

void TFDlgTache::ApplyTimeMode() {
  // A time of exactly midnight counts as no time.
  const bool timed = timeValue() != 0;
  m_btnHeure->setChecked(timed);
  m_seHeure->setVisible(timed);
  m_lbSansHeure->setVisible(!timed);
  // An untimed task has no alarm. Entry 0 is the no-alarm item, which WriteCommonFields stores as
  // -1, and the alarm panel collapses.
  if (!timed) m_cbAlarme->setCurrentIndex(0);
  m_cbAlarme->setEnabled(timed);
  SetPanelHeight(m_panAlarme, timed ? kAlarmPanelHeight : kCollapsedHeight);
}

// down is the button's new checked state.
void TFDlgTache::OnClockButton(bool down) {
  m_seHeure->setVisible(down);
  m_lbSansHeure->setVisible(!down);
  if (!down) {
    // Releasing the button clears the time, and ApplyTimeMode then hides the field again.
    setTimeValue(0);
  } else if (timeValue() == 0) {
    // Pressing the button on an untimed task starts at the current five-minute slot.
    setTimeValue(NowRoundedToFiveMinutes());
  }
}

void TFDlgTache::OnRepetitionChanged() {
  const int code = m_cbProg->currentData().toInt();
  // Code 0 means no repetition. Codes from kFirstTimeStepCode step by time and take a limit hour.
  // Codes in between step by day and take a limit date and the weekend option.
  const bool timeStep = code >= kFirstTimeStepCode;
  const bool dayStep = code > 0 && !timeStep;
  m_ckOuvrable->setVisible(dayStep);
  m_lbLimD->setVisible(dayStep);
  m_seProgLimD->setVisible(dayStep);
  m_lbLimH->setVisible(timeStep);
  m_seProgLimH->setVisible(timeStep);
  // A time step needs a start time, so an untimed task gets the current slot.
  if (timeStep && timeValue() == 0) setTimeValue(NowRoundedToFiveMinutes());
}

void TFDlgTache::SetMemoBackground(bool done) {
  QPalette palette = m_memo->palette();
  // A done task's memo uses kDoneBackground; any other task's memo is white.
  palette.setColor(QPalette::Base, done ? app::ToQColor(kDoneBackground) : QColor(Qt::white));
  m_memo->setPalette(palette);
}

void TFDlgTache::showEvent(QShowEvent* event) {
  ShowStep();
  QDialog::showEvent(event);
}

// The legend list follows the labels of the run's settings at each opening.
void TFDlgTache::ShowStep() {
  // The window title is the selected day in the agenda locale, with each word capitalised.
  setWindowTitle(app::CapitaliseWords(
      app::AgendaLocale().toString(app::QDateOf(m_selectedDate), QStringLiteral("dddd d MMMM yyyy"))));
  m_cbCouleur->clear();
  for (app::ColourValue colour : app::kLegendColours)
    m_cbCouleur->addItem(Swatch(colour), app::LegendLabel(colour), colour);
  // Each opening starts from the first legend, an empty white memo, and limits set to the selected
  // day and the current slot. LoadTask then overwrites whatever the stored task has.
  m_cbCouleur->setCurrentIndex(0);
  m_memo->clear();
  SetMemoBackground(false);
  m_seProgLimD->setDate(app::QDateOf(m_selectedDate));
  m_seProgLimH->setTime(TimeOfDay(NowRoundedToFiveMinutes()));
  if (m_taskId != 0) {
    m_btnSupprimer->show();
    // Repetition is chosen only for a new task, so its panel collapses for an existing one.
    SetPanelHeight(m_panProg, kCollapsedHeight);
    LoadTask();
  } else {
    m_btnSupprimer->hide();
    // A new task that keeps a time from the previous opening starts at the current slot instead;
    // an untimed one stays untimed.
    if (timeValue() != 0) setTimeValue(NowRoundedToFiveMinutes());
    // Needed for the untimed case, where setTimeValue is not called.
    ApplyTimeMode();
    // The remembered alarm index is clamped into the list, so a stored -1 gives the first entry.
    m_cbAlarme->setCurrentIndex(std::clamp(app::CurrentSettings().delaiAlarme, 0, m_cbAlarme->count() - 1));
    m_cbProg->setCurrentIndex(0);
    // Called directly because setting index 0 when it is already 0 emits no change.
    OnRepetitionChanged();
    SetPanelHeight(m_panProg, kProgPanelHeight);
  }
  FitHeight();
  m_memo->setFocus();
}

void TFDlgTache::LoadTask() {
  const std::optional<TaskRow> task = m_store.TaskById(m_taskId);
  // A task no longer in the store leaves the reset fields as they are.
  if (!task) return;
  setTimeValue(task->heure);
  m_memo->SetStoredText(task->texte);
  SetMemoBackground(task->termine == 1);
  const int legend = m_cbCouleur->findData(task->couleur);
  // A colour that matches no legend falls back to the first entry.
  m_cbCouleur->setCurrentIndex(legend >= 0 ? legend : 0);
  m_cbAlarme->setCurrentIndex(0);
  // Entry 0 is the no-alarm item, so the search starts at 1. An alarm that matches no lead is
  // shown as no alarm.
  for (int entry = 1; entry < static_cast<int>(kAlarmLeads.size()); ++entry) {
    if (kAlarmLeads[entry].value == task->alarme) {
      m_cbAlarme->setCurrentIndex(entry);
      break;
    }
  }
}

void TFDlgTache::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Each time the dialog becomes active, a negative remembered alarm index is raised to 0.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && app::CurrentSettings().delaiAlarme < 0)
    app::CurrentSettings().delaiAlarme = 0;
}

void TFDlgTache::keyPressEvent(QKeyEvent* event) {
  // This lets CloseOnEnterOrEscape's accept and reject reach done as kOk and kCancel.
  static_assert(int{kOk} == int{QDialog::Accepted} && int{kCancel} == int{QDialog::Rejected});
  if (!app::CloseOnEnterOrEscape(*this, *event)) QDialog::keyPressEvent(event);
}

void TFDlgTache::done(int result) {
  switch (result) {
    case kOk: {
      bool accepted = false;
      // The dialog stays open when the write throws or when WriteCommonFields refuses the alarm,
      // which leaves accepted false.
      if (!Saved(kTaskNotSaved, [&] { accepted = m_taskId != 0 ? SaveExisting() : SaveNew(); }) || !accepted) return;
      break;
    }
    case kDeleteTask:
      if (!Saved(kDeletionNotSaved, [this] { m_store.ClearTask(m_taskId); })) return;
      break;
    case kDeleteSeries:
      // Any answer but No goes on to the deletion; No keeps the dialog open.
      if (app::ShowMessage(app::MessageKind::kConfirmation, kSeriesQuestion,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                           this) == QMessageBox::No)
        return;
      if (!Saved(kDeletionNotSaved, [this] { DeleteSeries(); })) return;
      break;
    case kDeleteDay:
      if (app::ShowMessage(app::MessageKind::kConfirmation, kDayQuestion, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton, this) == QMessageBox::No)
        return;
      if (!Saved(kDeletionNotSaved, [this] { DeleteDay(); })) return;
      break;
    default:
      // Any other code, such as a close from the window system, closes as kCancel.
      result = kCancel;
  }
  QDialog::done(result);
}

// The fields both kinds of OK write, then the midnight check: an alarm that
// would fall before the task day's midnight is refused with the warning.
bool TFDlgTache::WriteCommonFields(TaskRow& row) {
  row.quand = m_selectedDate;
  // The colour is read from the item data of the chosen legend.
  row.couleur = m_cbCouleur->currentData().toUInt();
  row.texte = m_memo->StoredText();
  row.heure = timeValue();
  // An unchecked clock means no alarm, whatever the list shows.
  if (!m_btnHeure->isChecked()) m_cbAlarme->setCurrentIndex(0);
  const int entry = m_cbAlarme->currentIndex();
  // Entry 0 stores -1 for no alarm; any other entry stores the lead value at the same index.
  row.alarme = entry <= 0 ? -1 : kAlarmLeads[entry].value;
  const double minutesOfTask = app::Milliseconds(row.heure) / 60000.0;  // exact for whole minutes
  // For example, a task at 00:30 is at minute 30, so a lead of 60 would fall before midnight and
  // is refused. A stored -1 is never refused.
  if (row.alarme > minutesOfTask) {
    app::ShowMessage(app::MessageKind::kWarning, kMidnightWarning, QMessageBox::Ok, QMessageBox::NoButton,
                     this);
    return false;
  }
  return true;
}

// Only EngineWriteError is caught, and its message joins lost with the cause; any other exception
// passes through.
bool TFDlgTache::Saved(const QString& lost, const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const engine::EngineWriteError& error) {
    app::ShowMessage(app::MessageKind::kError, app::WriteFailureMessage(lost, error.cause()), QMessageBox::Ok,
                     QMessageBox::NoButton, this);
    return false;
  }
}

bool TFDlgTache::SaveExisting() {
  // The stored row is read again, so fields this dialog does not edit, such as termine and
  // prog_id, keep their values.
  std::optional<TaskRow> row = m_store.TaskById(m_taskId);
  if (!row) return true;  // nothing left to write
  if (!WriteCommonFields(*row)) return false;
  m_store.UpdateTask(*row);
  return true;
}

bool TFDlgTache::SaveNew() {
  TaskRow row;
  // A new task starts as not done.
  row.termine = 0;
  if (!WriteCommonFields(row)) return false;
  row.prog_id = 0;  // its own id
  const int code = m_cbProg->currentData().toInt();
  // A time-step series ends at a time of day; any other code reads the limit from the date picker.
  const app::DateValue limit =
      code >= kFirstTimeStepCode ? ValueOf(m_seProgLimH->time()) : app::DateValueOf(m_seProgLimD->date());
  const bool weekdaysOnly = m_ckOuvrable->isChecked();
  // The task and its series are saved together: a failure leaves none of
  // them, and the user can validate again.
  int id = 0;
  m_store.WriteTogether([&] {
    id = m_store.AppendTask(row);
    // Each occurrence takes the first task's id as its series id, and its own day and time from
    // SeriesOccurrences.
    row.prog_id = id;
    for (const Occurrence& occurrence : SeriesOccurrences(row.quand, row.heure, code, limit, weekdaysOnly)) {
      TaskRow copy = row;
      copy.quand = occurrence.quand;
      copy.heure = occurrence.heure;
      m_store.AppendTask(copy);
    }
  });
  // Reached only when the writes succeed. If WriteTogether throws, Saved catches the error and
  // m_taskId keeps its old value.
  m_taskId = id;
  // The alarm index becomes the default for the next new task, which ShowStep reads back.
  app::CurrentSettings().delaiAlarme = m_cbAlarme->currentIndex();
  return true;
}

void TFDlgTache::DeleteSeries() {
  const std::optional<TaskRow> task = m_store.TaskById(m_taskId);
  if (!task) return;
  m_store.WriteTogether([&] {
    // Every row that TasksOfSeriesFrom returns for this series and the selected day is cleared in
    // one write.
    for (const TaskRow& row : m_store.TasksOfSeriesFrom(task->prog_id, m_selectedDate)) m_store.ClearTask(row.id);
  });
}

void TFDlgTache::DeleteDay() {
  m_store.WriteTogether([&] {
    // Every task of the selected day, the open one included, is cleared in one write.
    for (const TaskRow& row : m_store.TasksOf(m_selectedDate)) m_store.ClearTask(row.id);
  });
}

}  // namespace ombrel::agenda
