/*
 * Lays out a collapsible preferences section by hand: a frame with a tinted title bar holding a
 * toggle, a bold caption and an underlined reset link, above a body widget that subclasses fill.
 * No layout manages the frame itself, so PlaceChildren sets both children's geometry on every
 * resize and in Open. Collapse and Open switch the body's visibility and fix the frame's height.
 * Clicks on the toggle, the caption or the bare title bar all become titleClicked, and the reset
 * link runs the subclass's Reset before emitting wasReset.
 */
#include "agenda/options_section.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

#include "agenda/click_label.h"

namespace ombrel::agenda {
namespace {

constexpr int kTitleBarHeight = 24;
// The title bar's fill colour, set as its palette's Window colour together with
// autoFillBackground.
const QColor kTitleBarColour(0xCF, 0xE0, 0xFF);

}  // namespace

TOptionsSection::TOptionsSection(OptionsContext& context, const QString& name, const QString& title, int tag,
                                 QWidget* parent)
    : QFrame(parent), m_context(context), m_tag(tag) {
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Raised);

  m_titleBar = new QWidget(this);
  m_titleBar->setObjectName(QStringLiteral("panTitre"));
  m_titleBar->setFixedHeight(kTitleBarHeight);
  m_titleBar->setAutoFillBackground(true);
  QPalette palette = m_titleBar->palette();
  palette.setColor(QPalette::Window, kTitleBarColour);
  m_titleBar->setPalette(palette);
  // Lets eventFilter see left-button releases on the bar's free area, so the whole bar acts like
  // the toggle.
  m_titleBar->installEventFilter(this);

  // Checkable so that it shows as pressed while open. Collapse and Open set its state and text
  // themselves, so a click only emits titleClicked and the dialog decides what opens.
  m_toggle = new QToolButton;
  m_toggle->setObjectName(QStringLiteral("btnOuvrir"));
  m_toggle->setCheckable(true);
  m_toggle->setFixedSize(20, 20);
  m_caption = new TClickLabel(title);
  m_caption->setObjectName(QStringLiteral("lbTitre"));
  QFont bold = m_caption->font();
  bold.setBold(true);
  m_caption->setFont(bold);
  m_resetLink = new TClickLabel(QStringLiteral("Valeurs par défaut"));
  m_resetLink->setObjectName(QStringLiteral("lbDefaut"));
  m_resetLink->setToolTip(QStringLiteral("Revenir aux valeurs d'origine"));
  m_resetLink->setCursor(Qt::PointingHandCursor);
  QFont underlined = m_resetLink->font();
  underlined.setUnderline(true);
  m_resetLink->setFont(underlined);
  QPalette linkPalette = m_resetLink->palette();
  linkPalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xC0));
  m_resetLink->setPalette(linkPalette);

  auto* layout = new QHBoxLayout(m_titleBar);
  layout->setContentsMargins(2, 2, 6, 2);
  layout->addWidget(m_toggle);
  layout->addWidget(m_caption, 1);
  layout->addWidget(m_resetLink);

  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("panControles"));

  connect(m_toggle, &QToolButton::clicked, this, &TOptionsSection::titleClicked);
  connect(m_caption, &TClickLabel::clicked, this, &TOptionsSection::titleClicked);
  // Reset runs first, so listeners of wasReset find the default values already in the controls.
  connect(m_resetLink, &TClickLabel::clicked, this, [this] {
    Reset();
    emit wasReset();
  });
}

// With the 24-pixel title bar this gives 24 + 2 × 5 = 34.
int TOptionsSection::CollapsedHeight() const {
  return m_titleBar->height() + 2 * kBorderWidth;
}

// Example: a body hint 200 pixels high gives bodyBottom 5 + 24 + 200 = 229, or 244 with
// kBelowControls. For the month panel's tag of 275 the result is max(275, 44, 244) = 275.
int TOptionsSection::OpenHeight() const {
  const int bodyBottom = kBorderWidth + m_titleBar->height() + m_body->sizeHint().height();
  return std::max({m_tag, kBorderWidth + m_titleBar->height() + kBelowControls, bodyBottom + kBelowControls});
}

void TOptionsSection::Collapse(int height) {
  m_open = false;
  m_toggle->setChecked(false);
  m_toggle->setText(QStringLiteral("+"));
  // Only the title bar stays visible. The height comes from the caller, not from CollapsedHeight.
  m_body->hide();
  setFixedHeight(height);
}

void TOptionsSection::Open() {
  m_open = true;
  m_toggle->setChecked(true);
  m_toggle->setText(QStringLiteral("−"));
  // The body is placed at its current size hint before it is shown, so it never appears at an old
  // geometry.
  PlaceChildren();
  m_body->show();
  setFixedHeight(OpenHeight());
}

void TOptionsSection::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceChildren();
}

void TOptionsSection::PlaceChildren() {
  // The children sit inside the 5-pixel border on every side. The body starts right under the
  // title bar and is as tall as its hint.
  const int width = this->width() - 2 * kBorderWidth;
  m_titleBar->setGeometry(kBorderWidth, kBorderWidth, width, m_titleBar->height());
  m_body->setGeometry(kBorderWidth, kBorderWidth + m_titleBar->height(), width, m_body->sizeHint().height());
}

bool TOptionsSection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_titleBar && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    emit titleClicked();
  // The event is passed on, not consumed, so the bar still handles it.
  return QFrame::eventFilter(watched, event);
}

}  // namespace ombrel::agenda
