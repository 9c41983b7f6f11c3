/*
 * Builds the frameless alarm window, fills it from a task, places it and can slide it in, then
 * reports the user's answer. The constructor nests the frames through BuildFrame, BuildTaskLine
 * and BuildAnswerLine, then filters every child's events so keys and drags are handled at window
 * level. Callers fill it with SetTask and position it with PlaceOnScreen. Showing it hangs it on
 * any running modal dialog, resets the delay and starts the slide when animated. The combo sets
 * m_delay and swaps the visible button, and closeEvent turns m_ok and m_delay into the posted
 * answer.
 */
#include "agenda/dlg_alarme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "agenda/alarm_answer_event.h"
#include "agenda/task_codes.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "platform/sound.h"

namespace ombrel::agenda {
namespace {

// The margin of PanelCadre, seen as a colour-A border around PanelFond.
constexpr int kBorder = 3;
constexpr int kTitleHeight = 43;
constexpr int kTitlePixels = 24;
constexpr int kTimePixels = 19;
// With a blur radius of 0, the shadow is a hard copy of the title, offset by 2 pixels, in colour
// C.
constexpr int kShadowOffset = 2;

QString ColourName(app::ColourValue value) {
  return app::ToQColor(value).name();
}

QRect ScreenBounds() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to 1024 x 768 when there is no primary screen.
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int RandomBelow(int bound) {
  // bounded() needs a positive bound, so a third of 0 gives 0. For a height of 768, the top lands
  // in 256..511.
  return bound > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(bound)) : 0;
}

}  // namespace

TFDlgAlarme::TFDlgAlarme(QObject* receiver)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_receiver(receiver) {
  setObjectName(QStringLiteral("FDlgAlarme"));
  // Frees the window after closeEvent, so nobody may keep a raw pointer past the closed signal.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(app::kProgramTitle);
  setFixedSize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(BuildFrame());
  m_timerMove = new QTimer(this);
  m_timerMove->setInterval(kSlideStepMs);
  connect(m_timerMove, &QTimer::timeout, this, &TFDlgAlarme::SlideStep);
  // Runs after BuildFrame so that every child built there is filtered; children added later would
  // not be.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* TFDlgAlarme::BuildFrame() {
  // The colours are read once at construction, so settings changed later do not restyle an open
  // window.
  const app::Settings& s = app::CurrentSettings();
  m_panelCadre = new QFrame;
  m_panelCadre->setObjectName(QStringLiteral("PanelCadre"));
  // The object-name selector keeps the background from cascading into the child widgets.
  m_panelCadre->setStyleSheet(
      QStringLiteral("#PanelCadre { background: %1; }").arg(ColourName(s.listeCouleurA)));
  m_panelFond = new QFrame;
  m_panelFond->setObjectName(QStringLiteral("PanelFond"));
  m_panelFond->setStyleSheet(
      QStringLiteral("#PanelFond { background: %1; }").arg(ColourName(s.listeCouleurB)));
  auto* outer = new QVBoxLayout(m_panelCadre);
  outer->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  outer->addWidget(m_panelFond);

  m_labelTitre = new QLabel(app::kProgramTitle);
  m_labelTitre->setObjectName(QStringLiteral("LabelTitre"));
  m_labelTitre->setAlignment(Qt::AlignCenter);
  m_labelTitre->setFixedHeight(kTitleHeight);
  QFont title = m_labelTitre->font();
  title.setPixelSize(kTitlePixels);
  title.setBold(true);
  m_labelTitre->setFont(title);
  m_labelTitre->setStyleSheet(QStringLiteral("color: %1;").arg(ColourName(s.listeCouleurA)));
  auto* shadow = new QGraphicsDropShadowEffect(m_labelTitre);
  shadow->setBlurRadius(0);
  shadow->setOffset(kShadowOffset, kShadowOffset);
  shadow->setColor(app::ToQColor(s.listeCouleurC));
  m_labelTitre->setGraphicsEffect(shadow);

  m_lbMessage = new QLabel;
  m_lbMessage->setObjectName(QStringLiteral("lbMessage"));
  // Rich text because SetTask turns line breaks into <br> after escaping the task text.
  m_lbMessage->setTextFormat(Qt::RichText);
  m_lbMessage->setWordWrap(true);
  m_lbMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_lbMessage->setStyleSheet(QStringLiteral("background: white; padding: 3px;"));

  auto* layout = new QVBoxLayout(m_panelFond);
  layout->setContentsMargins(6, 0, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(m_labelTitre);
  layout->addWidget(BuildTaskLine());
  layout->addWidget(m_lbMessage, 1);
  layout->addWidget(BuildAnswerLine());
  return m_panelCadre;
}

QWidget* TFDlgAlarme::BuildTaskLine() {
  const QString colourA = ColourName(app::CurrentSettings().listeCouleurA);
  m_panHeure = new QFrame;
  m_panHeure->setObjectName(QStringLiteral("panHeure"));
  m_panHeure->setStyleSheet(
      QStringLiteral("#panHeure { border: 1px solid %1; border-radius: 6px; }").arg(colourA));
  m_shCouleur = new QFrame;
  m_shCouleur->setObjectName(QStringLiteral("shCouleur"));
  m_shCouleur->setFixedSize(20, 20);
  m_labHeure = new QLabel;
  m_labHeure->setObjectName(QStringLiteral("labHeure"));
  QFont time = m_labHeure->font();
  time.setPixelSize(kTimePixels);
  time.setBold(true);
  m_labHeure->setFont(time);
  m_labHeure->setStyleSheet(QStringLiteral("color: %1;").arg(colourA));
  m_lbLegende = new QLabel;
  m_lbLegende->setObjectName(QStringLiteral("lbLegende"));
  m_lbLegende->setTextFormat(Qt::RichText);
  m_lbLegende->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colourA));
  auto* layout = new QHBoxLayout(m_panHeure);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->addWidget(m_shCouleur);
  layout->addWidget(m_labHeure);
  layout->addWidget(m_lbLegende, 1);
  return m_panHeure;
}

QWidget* TFDlgAlarme::BuildAnswerLine() {
  auto* line = new QWidget;
  m_cbRappel = new QComboBox;
  m_cbRappel->setObjectName(QStringLiteral("cbRappel"));
  for (const CodeEntry& entry : kSnoozeDelays)
    m_cbRappel->addItem(QString::fromUtf8(entry.text), entry.value);
  m_cbRappel->setMaxVisibleItems(static_cast<int>(kSnoozeDelays.size()));
  // The signal is connected only after the combo is filled, so filling never runs OnDelayChanged.
  // The start state is m_delay 0 with Merci visible.
  m_cbRappel->setCurrentIndex(0);
  m_btnMerci = new QPushButton(QStringLiteral(" Merci"));
  m_btnMerci->setObjectName(QStringLiteral("btnMerci"));
  m_btnRappel = new QPushButton(QStringLiteral(" Plus tard"));
  m_btnRappel->setObjectName(QStringLiteral("btnRappel"));
  m_btnRappel->hide();
  for (QPushButton* button : {m_btnMerci, m_btnRappel}) {
    QSizePolicy policy = button->sizePolicy();
    // Both buttons occupy grid cell (1, 1); keeping the hidden one's size keeps the column width
    // steady when they swap.
    policy.setRetainSizeWhenHidden(true);  // one place for the two
    button->setSizePolicy(policy);
  }
  auto* layout = new QGridLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Rappel dans...")), 0, 0);
  layout->addWidget(m_cbRappel, 1, 0);
  layout->addWidget(m_btnMerci, 1, 1);
  layout->addWidget(m_btnRappel, 1, 1);  // the same bounds as btnMerci
  connect(m_cbRappel, &QComboBox::currentIndexChanged, this, &TFDlgAlarme::OnDelayChanged);
  connect(m_btnMerci, &QPushButton::clicked, this, [this] { CloseWith(true); });
  connect(m_btnRappel, &QPushButton::clicked, this, [this] { CloseWith(true); });
  return line;
}

void TFDlgAlarme::SetTask(const TaskRow& task) {
  // closeEvent posts this id and closed emits it.
  m_taskId = task.id;
  m_shCouleur->setStyleSheet(
      QStringLiteral("#shCouleur { background: %1; border: 1px solid %2; border-radius: 4px; }")
          .arg(ColourName(task.couleur), ColourName(app::CurrentSettings().listeCouleurA)));
  m_labHeure->setText(app::HourMinuteText(task.heure));
  m_lbLegende->setText(app::LegendLabel(task.couleur).toHtmlEscaped());
  QString message = task.texte.toHtmlEscaped();
  // CRLF is replaced before a lone LF, so "piano\r\nsalle 2" becomes "piano<br>salle 2" with no
  // stray \r.
  message.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
      .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  m_lbMessage->setText(message);
}

void TFDlgAlarme::PlaceOnScreen() {
  const QRect screen = ScreenBounds();
  const int top = screen.height() / 3 + RandomBelow(screen.height() / 3);
  // When animated, the window starts flush right, e.g. at left 1628 on a 1920-wide screen, and
  // SlideStep pulls it left.
  const int left = app::CurrentSettings().alerteAnimee ? screen.width() - width()
                                                       : screen.width() / 3 + RandomBelow(screen.width() / 3);
  move(screen.left() + left, screen.top() + top);
}

// A modal dialog blocks every window but its own descendants, transient
// windows included: the alarm window is shown as a transient of the modal
// dialog running then, and moves to the next one (or stands alone) once that
// dialog is hidden (window managers may hide the transients of a hidden
// window, and the dialog under it may still be modal).
void TFDlgAlarme::setVisible(bool visible) {
  // Attaches only on a hidden-to-shown change, so repeated show calls do not re-attach.
  if (visible && !isVisible()) AttachToActiveModal();
  QWidget::setVisible(visible);
}

void TFDlgAlarme::AttachToActiveModal() {
  // Drops the watch on the previous dialog, so at most one connection is live.
  disconnect(m_modalHidden);
  QWidget* modal = QApplication::activeModalWidget();
  // The window cannot be its own transient parent.
  QWindow* modalWindow = modal != nullptr && modal != this ? modal->windowHandle() : nullptr;
  if (modalWindow == nullptr) {
    // With no modal dialog, the window stands alone.
    if (windowHandle() != nullptr) windowHandle()->setTransientParent(nullptr);
    return;
  }
  // create() makes the native window, so windowHandle() is not null.
  create();
  windowHandle()->setTransientParent(modalWindow);
  m_modalHidden = connect(modalWindow, &QWindow::visibleChanged, this, [this](bool shown) {
    // Deferred to the event loop, so activeModalWidget reflects the state after the hide.
    if (!shown) QTimer::singleShot(0, this, &TFDlgAlarme::AttachToActiveModal);
  });
}

void TFDlgAlarme::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_delay = 0;
  // The timer fires SlideStep every 10 ms until SlideStep stops it.
  if (app::CurrentSettings().alerteAnimee) m_timerMove->start();
}

void TFDlgAlarme::SlideStep() {
  const QRect screen = ScreenBounds();
  move(x() - kSlideStepPixels, y());
  // Width 1920, window 292: the centred left edge is 814. Starting at 1628, the slide stops after
  // 408 steps at 812, about 4 seconds.
  if (x() - screen.left() < (screen.width() - width()) / 2) m_timerMove->stop();
}

void TFDlgAlarme::OnDelayChanged(int entry) {
  // An index of -1 (an empty combo) means no delay.
  m_delay = entry >= 0 ? m_cbRappel->itemData(entry).toInt() : 0;
  // Exactly one of the two buttons shows. Both close with OK, and m_delay decides the answer.
  m_btnMerci->setVisible(m_delay == 0);
  m_btnRappel->setVisible(m_delay != 0);
}

void TFDlgAlarme::CloseWith(bool ok) {
  // closeEvent reads m_ok. A close by other means leaves it false, which posts an acknowledgement.
  m_ok = ok;
  close();
}

void TFDlgAlarme::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    CloseWith(true);
  } else if (event->key() == Qt::Key_Escape) {
    CloseWith(false);
  } else {
    QWidget::keyPressEvent(event);
  }
}

// Enter and Escape reach the window first, whatever has the focus; a press on
// the title, the colour, the time, its frame or the message moves the window.
bool TFDlgAlarme::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // While the combo's popup is open, Enter and Escape stay with the popup.
    const bool popupOpen = watched == m_cbRappel && m_cbRappel->view()->isVisible();
    if (!popupOpen && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
      // The window's own handler closes it whatever has the focus; returning true keeps the child
      // from also handling the key.
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == m_labelTitre || watched == m_shCouleur || watched == m_labHeure || watched == m_panHeure ||
       watched == m_lbMessage || watched == m_lbLegende)) {
    // Lets the window manager drag the frameless window.
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFDlgAlarme::closeEvent(QCloseEvent* event) {
  m_timerMove->stop();
  // Escape with a delay chosen still counts as acknowledged, not snoozed.
  const bool snoozed = m_ok && m_delay > 0;
  // The QPointer is null once the receiver is deleted, and then nothing is posted. postEvent takes
  // ownership of the event.
  if (m_receiver) {
    QCoreApplication::postEvent(
        m_receiver, new AlarmAnswerEvent(snoozed ? app::kAlarmSnoozedMessage : app::kAlarmAcknowledgedMessage,
                                         m_taskId, snoozed ? m_delay : 0));
  }
  app::AlarmSound().Stop();
  event->accept();
  // WA_DeleteOnClose deletes the widget after this, so slots get only the id.
  emit closed(m_taskId);
}

}  // namespace ombrel::agenda
