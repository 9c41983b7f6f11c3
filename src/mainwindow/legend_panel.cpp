/*
 * Builds the floating colour legend. BuildBody lays out one swatch and one empty label per legend
 * in a grid above a coloured footer, and keeps the labels in legend order. RefillLabels later
 * copies the settings' legend texts into those labels by the same index, so BuildBody must run
 * first, as the constructor does.
 */
#include "mainwindow/legend_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/colour_value.h"
#include "app/legend.h"
#include "app/message_box.h"
#include "app/stand_in_fonts.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kRows = 10;
constexpr int kSwatchSide = 12;
constexpr int kLabelWidth = 160;
const QColor kCaptionColour(0xA0, 0x68, 0x40);
const QColor kBodyColour(0xFF, 0xFF, 0xD0);
const QColor kFooterColour(0xD0, 0xE0, 0xD0);

// A legend's colour: a 12 x 12 rounded square with a grey pen.
class TLegendSwatch : public QWidget {
 public:
  // Fixed at 12 x 12, so the grid column is only as wide as the square.
  explicit TLegendSwatch(const QColor& colour) : m_colour(colour) { setFixedSize(kSwatchSide, kSwatchSide); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(m_colour);
    // The 0.5 offset puts the 1-pixel pen on pixel centres, and the side minus 1 keeps the outline
    // inside the 12 pixels.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSwatchSide - 1, kSwatchSide - 1), 3, 3);
  }

 private:
  QColor m_colour;
};

QWidget* Coloured(QWidget* widget, const QColor& colour) {
  // Without auto-fill, the palette's Window colour would not be painted behind the widget.
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  return widget;
}

}  // namespace

const QString TLegendPanel::kFooter =
    QStringLiteral("Pour modifier les étiquettes :\r\nmenu Options \r\n  > Préférences  > Légende des tâches");

TLegendPanel::TLegendPanel(QWidget* parent)
    : TFloatingPanel(QStringLiteral(" Légende des couleurs"), kCaptionColour, kBodyColour, parent) {
  setObjectName(QStringLiteral("panLegende"));
  SetBody(BuildBody(), false);
  setFixedSize(kWidth, kHeight);
}

QWidget* TLegendPanel::BuildBody() {
  auto* body = new QWidget;
  auto* grid = new QGridLayout;
  grid->setContentsMargins(10, 6, 10, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  const QFont font(app::kTahoma, 8);
  for (int n = 1; n <= app::kLegendCount; ++n) {
    // Ten rows per column pair. E.g. legend 13 gives row 2 and column 2: its swatch goes in grid
    // column 2 and its label in column 3.
    const int row = (n - 1) % kRows, column = (n - 1) / kRows * 2;
    grid->addWidget(new TLegendSwatch(app::ToQColor(app::kLegendColours[n - 1])), row, column, Qt::AlignVCenter);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("lbLegende%1").arg(n));
    label->setFont(font);
    label->setFixedWidth(kLabelWidth);
    // Plain text, so a legend holding '<' shows as typed and is not read as markup.
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, column + 1);
    m_labels.append(label);
  }
  m_footer = new QLabel(app::DisplayedText(kFooter));
  m_footer->setObjectName(QStringLiteral("lbLegendePied"));
  m_footer->setFont(font);
  m_footer->setContentsMargins(8, 3, 8, 3);
  Coloured(m_footer, kFooterColour);

  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The grid takes the spare height, which keeps the footer at the bottom.
  layout->addLayout(grid, 1);
  layout->addWidget(m_footer);
  return body;
}

void TLegendPanel::RefillLabels(const app::Settings& settings) {
  // settings.legende must hold at least kLegendCount entries; entry n - 1 goes to legend n.
  for (int n = 1; n <= app::kLegendCount; ++n) m_labels[n - 1]->setText(settings.legende[n - 1]);
}

}  // namespace ombrel::mainwindow
