#include "app/stand_in_fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

namespace ombrel::app {
namespace {

// The number of dark pixels of text drawn black on white with font.
int InkOf(const QFont& font, const QString& text) {
  QImage image(600, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(5, 60), text);
  }
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return ink;
}

// The application object of these tests registered the fonts already.
TEST(StandInFontsTest, WindowsFontNamesResolveToTheirStandIns) {
  QFont tahoma(kTahoma, 10);
  EXPECT_EQ(QFontInfo(tahoma).family(), "Tahoma");
  tahoma.setBold(true);
  EXPECT_TRUE(QFontInfo(tahoma).bold());
  const QString courier = QFontInfo(QFont(kCourierNew, 10)).family();
  EXPECT_TRUE(courier == "Liberation Mono" || courier == "Courier New") << courier.toStdString();
}

// The month title (29 pixels) and the weekday names (11 points) are bold:
// their strokes must really be heavier than the regular ones.
TEST(StandInFontsTest, BoldTahomaIsDrawnHeavierThanRegular) {
  for (int pixels : {15, 29}) {
    QFont regular(kTahoma);
    regular.setPixelSize(pixels);
    QFont bold = regular;
    bold.setBold(true);
    const QString text = QStringLiteral("Janvier 2024 Mercredi");
    EXPECT_GT(InkOf(bold, text), InkOf(regular, text) * 5 / 4) << pixels << " pixels";
  }
}

}  // namespace
}  // namespace ombrel::app
