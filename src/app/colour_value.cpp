#include "app/colour_value.h"

#include <QGuiApplication>
#include <QPalette>

namespace ombrel::app {
namespace {

// Windows system colour indexes, as far as a Qt palette has a counterpart.
QColor SystemColour(int index) {
  const QPalette palette = QGuiApplication::palette();
  switch (index) {
    case 5:  // window background
      return palette.color(QPalette::Base);
    case 8:  // window text
      return palette.color(QPalette::Text);
    case 13:  // highlight
      return palette.color(QPalette::Highlight);
    case 14:  // highlighted text
      return palette.color(QPalette::HighlightedText);
    case 15:  // button face
      return palette.color(QPalette::Button);
    case 18:  // button text
      return palette.color(QPalette::ButtonText);
    case 23:  // tooltip text
      return palette.color(QPalette::ToolTipText);
    case 24:  // tooltip background
      return palette.color(QPalette::ToolTipBase);
    default:
      return palette.color(QPalette::Window);
  }
}

}  // namespace

QColor ToQColor(ColourValue value) {
  if ((value & 0xFF000000u) == 0x80000000u) return SystemColour(static_cast<int>(value & 0xFFu));
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

ColourValue FromQColor(const QColor& colour) {
  return static_cast<ColourValue>(colour.red()) | (static_cast<ColourValue>(colour.green()) << 8) |
         (static_cast<ColourValue>(colour.blue()) << 16);
}

}  // namespace ombrel::app
