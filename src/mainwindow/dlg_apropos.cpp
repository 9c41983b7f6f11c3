/*
 * Shows the about dialog: a fixed-size white dialog kept on top, with the tray icon, the title and
 * version labels, and a shaded panel holding the web and mail links. The constructor builds the
 * widgets, makes the dialog the event filter of the title, the version, the panel and both links,
 * then calls Refresh to fill the texts from the program identity and FileVersion. Refresh runs
 * again each time the dialog becomes active. A press on a link opens it through UserShell; a press
 * on the other filtered widgets, or any key, closes the dialog with accept.
 */
#include "mainwindow/dlg_apropos.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "app/file_version.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "app/stand_in_fonts.h"
#include "mainwindow/tray_picture.h"
#include "platform/shell.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kIconSide = 64;
constexpr int kShadeSteps = 256;
constexpr int kAddressLength = 30;
const QColor kTitleColour(0x00, 0x80, 0xFF);
const QColor kShadeEnd(0xFF, 0xFF, 0xA0);
const QString kArial = QStringLiteral("Arial");

// The link panel: shaded from white at the top to #FFFFA0 at the bottom in
// 256 bands.
class TShadedPanel : public QWidget {
 protected:
  // Band step covers rows height*step/256 up to height*(step+1)/256, so the bands tile the height
  // exactly; on a panel under 256 pixels high some bands are empty and draw nothing.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (int step = 0; step < kShadeSteps; ++step) {
      const int top = height() * step / kShadeSteps, bottom = height() * (step + 1) / kShadeSteps;
      // Only blue falls, from 255 at step 0 through 255-95*128/255 = 208 at step 128 down to 160
      // (0xA0) at step 255; red and green stay 255, which matches kShadeEnd's own red and green.
      const QColor colour(255, 255, 255 - (255 - kShadeEnd.blue()) * step / (kShadeSteps - 1));
      painter.fillRect(QRect(0, top, width(), bottom - top), colour);
    }
  }
};

QLabel* MakeLabel(const QString& name, const QFont& font, const QColor& colour) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// A pixels of zero or less keeps the family's default size.
QFont Font(const QString& family, int pixels, bool bold, bool italic, bool underline = false) {
  QFont font(family);
  if (pixels > 0) font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

}  // namespace

TFDlgApropos::TFDlgApropos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("FDlgApropos"));
  setWindowTitle(QStringLiteral("A propos de ..."));
  setFixedSize(kWidth, kHeight);
  // Without background filling, the white Window colour set below would not be painted.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  m_icon = new QLabel;
  m_icon->setObjectName(QStringLiteral("imgIcone"));
  m_icon->setPixmap(TrayPicture().pixmap(kIconSide, kIconSide));
  m_icon->setFixedSize(kIconSide, kIconSide);
  m_title = MakeLabel(QStringLiteral("lbTitre"), Font(app::kTahoma, 27, true, false), kTitleColour);
  m_version = MakeLabel(QStringLiteral("lbVersion"), Font(app::kTahoma, 13, true, false), kTitleColour);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 24, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(m_icon, 0, Qt::AlignHCenter);
  layout->addWidget(m_title);
  layout->addWidget(m_version);
  layout->addSpacing(20);
  // BuildPanel runs here and sets m_panel, so it must come before the filter loop below that reads
  // m_panel; stretch 1 gives the panel all the height left under the version.
  layout->addWidget(BuildPanel(), 1);
  // Presses on these widgets reach eventFilter, where they fall to the closing branch.
  for (QWidget* closer : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_version), m_panel})
    closer->installEventFilter(this);
  Refresh();
}

QWidget* TFDlgApropos::BuildPanel() {
  m_panel = new TShadedPanel;
  m_panel->setObjectName(QStringLiteral("panDegrade"));
  m_web = MakeLabel(QStringLiteral("lbSiteWeb"), Font(app::kCourierNew, 13, true, false, true), Qt::blue);
  m_support = MakeLabel(QStringLiteral("lbSupport"), Font(kArial, 12, false, true), Qt::black);
  m_support->setText(QStringLiteral("Informations et support :"));
  m_mail = MakeLabel(QStringLiteral("lbCourriel"), Font(app::kCourierNew, 13, false, true), Qt::blue);
  m_mail->setToolTip(QStringLiteral("Courrier électronique"));
  // The links use the same filter, which treats them apart from the closers by comparing the
  // watched object.
  for (QLabel* link : {m_web, m_mail}) {
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }
  auto* layout = new QVBoxLayout(m_panel);
  layout->setContentsMargins(10, 20, 10, 20);
  layout->setSpacing(6);
  layout->addWidget(m_web);
  // The stretches keep the web address at the top and centre the support text and address in the
  // space below it.
  layout->addStretch(1);
  layout->addWidget(m_support);
  layout->addWidget(m_mail);
  layout->addStretch(1);
  return m_panel;
}

void TFDlgApropos::Refresh() {
  m_title->setText(app::kProgramTitle);
  m_version->setText(QStringLiteral("version ") + app::FileVersion());
  // Addresses are cut to their first 30 characters; shorter ones are shown whole. The link opened
  // on a press is built from this shown text.
  m_web->setText(app::kPublisherWebAddress.left(kAddressLength));
  m_mail->setText(app::kPublisherEmailAddress.left(kAddressLength));
}

void TFDlgApropos::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres on the primary screen's whole geometry: for a 1920 x 1080 screen at the origin, centre
  // (959, 539) minus (171, 189) puts the top left at (788, 350). With no primary screen, the
  // position is left as it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TFDlgApropos::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Reads the texts again each time the dialog gains activation, not when it loses it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
}

// Every key, Escape included, closes the dialog as accepted.
void TFDlgApropos::keyPressEvent(QKeyEvent* event) {
  event->accept();
  accept();
}

bool TFDlgApropos::eventFilter(QObject* watched, QEvent* event) {
  // Only presses are taken over, of any mouse button; every other event goes on to the base
  // filter.
  if (event->type() != QEvent::MouseButtonPress) return QDialog::eventFilter(watched, event);
  if (watched == m_web) {
    app::UserShell().Open((app::kPublisherWebScheme + m_web->text()).toStdString());
  } else if (watched == m_mail) {
    app::UserShell().Open((QStringLiteral("mailto:") + m_mail->text()).toStdString());
  } else {
    accept();
  }
  // The press is consumed in all three cases, so the labels never see it.
  return true;
}

}  // namespace ombrel::mainwindow
