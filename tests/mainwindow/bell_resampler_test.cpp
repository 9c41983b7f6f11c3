/*
 * Checks BellResample against ImageMagick's convert, which runs as an external program both to
 * make the input bitmaps and to resize them with its Quadratic filter. For each case, at least 99%
 * of the pixels must match within 2 levels on every channel. Two more tests need no convert. One
 * checks that a flat colour comes back exact with its alpha dropped. The other checks that asking
 * for a part of the result gives the same pixels as cropping the whole result.
 */
#include "mainwindow/bell_resampler.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

// ImageMagick's own resize with its Quadratic filter, which is the Bell
// kernel (0.75 - x² inside 1/2, (|x| - 1.5)² / 2 up to 1.5; its table is
// printed by -define filter:verbose=1). Its version on these machines has no
// filter named "Bell".
QImage MagickResize(const QString& input, QSize size, const QString& output) {
  // In ImageMagick's geometry, "!" forces the exact width and height without keeping proportions,
  // which BellResample must match. "BMP3:" writes a 24-bit bitmap that QImage reads.
  const QStringList arguments = {input,   QStringLiteral("-filter"), QStringLiteral("Quadratic"),
                                 QStringLiteral("-resize"),
                                 QStringLiteral("%1x%2!").arg(size.width()).arg(size.height()),
                                 QStringLiteral("BMP3:") + output};
  // QProcess::execute returns the exit code, or a negative value when convert cannot start or
  // crashes. A failure is reported here, and the size checks later stop the case.
  EXPECT_EQ(QProcess::execute(QStringLiteral("convert"), arguments), 0) << "convert " << arguments.join(' ').toStdString();
  return QImage(output);
}

// A test picture made by ImageMagick from one of its built-in images or
// generators, kept as a 24-bit bitmap so that both sides read the same pixels.
QString MakePicture(const test::TempDir& dir, const QString& name, const QStringList& recipe) {
  // The recipe's arguments come first and the output file last, as convert expects.
  const QString path = QString::fromStdString(dir.file(name.toStdString() + ".bmp"));
  EXPECT_EQ(QProcess::execute(QStringLiteral("convert"), recipe + QStringList{QStringLiteral("BMP3:") + path}), 0);
  return path;
}

// Both fields are filled by Compare over every pixel of two pictures of the same size.
struct Agreement {
  double withinTwo = 0;  // share of pixels whose three channels differ by at most 2 levels
  int largest = 0;       // the largest difference of one channel
};

// Compare assumes both images have the same size, which the callers ASSERT first. Converting both
// to RGB32 puts them in one format, so the channels compare directly.
Agreement Compare(const QImage& ours, const QImage& theirs) {
  const QImage a = ours.convertToFormat(QImage::Format_RGB32);
  const QImage b = theirs.convertToFormat(QImage::Format_RGB32);
  long close = 0;
  Agreement agreement;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // d is the largest of the three channel differences, so a pixel counts as close only when
      // all three channels are within 2.
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      agreement.largest = std::max(agreement.largest, d);
      if (d <= 2) ++close;
    }
  }
  // For example, at 31 × 20 = 620 pixels, 614 close pixels give 614 / 620 ≈ 0.990, just above the
  // 0.99 threshold.
  agreement.withinTwo = static_cast<double>(close) / (static_cast<double>(a.width()) * a.height());
  return agreement;
}

// The cases enlarge, reduce, squeeze the two axes apart and stretch a one-pixel-wide column. Fixed
// seeds make the plasma and noise inputs the same on every run. OMBREL_DATA_DIR comes from the
// build.
TEST(BellResamplerTest, AgreesWithImageMagickOnPhotographsAndPatterns) {
  test::TempDir dir;
  const QString data = QStringLiteral(OMBREL_DATA_DIR);
  struct Case {
    QString name;
    QStringList recipe;
    QSize target;
  };
  const std::vector<Case> cases = {
      {"rose-enlarged", {"rose:"}, {233, 151}},
      {"rose-reduced", {"rose:"}, {31, 20}},
      {"wizard-squeezed", {"wizard:"}, {301, 97}},
      {"logo-reduced", {"logo:"}, {213, 160}},
      {"landscape-reduced", {data + "/Pointe Sud.jpg"}, {1000, 800}},
      {"landscape-one-third", {data + "/Pointe Sud.jpg"}, {640, 360}},
      {"fractal", {"-seed", "7", "-size", "300x200", "plasma:fractal"}, {97, 61}},
      {"checkerboard", {"-size", "96x96", "pattern:checkerboard"}, {40, 130}},
      {"gradient", {"-size", "100x100", "gradient:red-blue"}, {37, 170}},
      {"noise", {"-seed", "3", "-size", "120x80", "xc:", "+noise", "Random"}, {50, 190}},
      {"single-pixel-wide", {"-size", "1x40", "gradient:white-black"}, {7, 13}},
  };
  // worst keeps the lowest share over all cases and is recorded as a property in the test report.
  double worst = 1;
  for (const Case& c : cases) {
    // Every failure inside the loop carries the case's name.
    SCOPED_TRACE(c.name.toStdString());
    const QString picture = MakePicture(dir, c.name, c.recipe);
    const QImage input(picture);
    ASSERT_FALSE(input.isNull());
    const QImage ours = BellResample(input, c.target);
    const QImage theirs = MagickResize(picture, c.target, QString::fromStdString(dir.file(c.name.toStdString() + "-im.bmp")));
    ASSERT_EQ(ours.size(), c.target);
    ASSERT_EQ(theirs.size(), c.target);
    const Agreement agreement = Compare(ours, theirs);
    std::cout << c.name.toStdString() << ": " << agreement.withinTwo * 100 << " % of pixels within 2 levels, largest "
              << agreement.largest << "\n";
    EXPECT_GE(agreement.withinTwo, 0.99);
    worst = std::min(worst, agreement.withinTwo);
  }
  ::testing::Test::RecordProperty("worst_share_within_two_levels", std::to_string(worst));
}

// A flat ARGB picture with alpha 40 must come back as RGB32 with exactly 200, 30, 90 at every
// size, including 1 × 1 and the picture's own size. So the alpha must neither darken nor tint the
// result.
TEST(BellResamplerTest, KeepsFlatColourAndDropsAlpha) {
  QImage flat(17, 9, QImage::Format_ARGB32);
  flat.fill(qRgba(200, 30, 90, 40));
  for (const QSize size : {QSize(5, 3), QSize(40, 41), QSize(1, 1), QSize(17, 9)}) {
    const QImage result = BellResample(flat, size);
    ASSERT_EQ(result.size(), size);
    EXPECT_EQ(result.format(), QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) ASSERT_EQ(result.pixel(x, y), qRgb(200, 30, 90));
    }
  }
}

// A part of the output must be computed exactly as in the whole result, with no edge effect at the
// part's border.
TEST(BellResamplerTest, APartHasThePixelsOfTheWholeResult) {
  QImage noise(90, 70, QImage::Format_RGB32);
  uint32_t state = 12345;
  for (int y = 0; y < noise.height(); ++y) {
    // A fixed linear congruential sequence, shifted right by 8, fills the picture with the same
    // noise on every run.
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, (state = state * 1103515245u + 12345u) >> 8);
  }
  for (const QSize size : {QSize(200, 31), QSize(41, 160)}) {
    const QImage whole = BellResample(noise, size);
    for (const QRect part : {QRect(0, 0, 5, 5), QRect(13, 7, 20, 11), QRect(QPoint(0, 0), size)}) {
      EXPECT_EQ(BellResample(noise, size, part), whole.copy(part));
    }
    // Beyond the picture only its overlap is made; wholly outside, nothing.
    EXPECT_EQ(BellResample(noise, size, QRect(-5, -5, 10, 10)), whole.copy(0, 0, 5, 5));
    // A part starting at x = width lies wholly outside the result, so BellResample gives a null
    // image.
    EXPECT_TRUE(BellResample(noise, size, QRect(size.width(), 0, 10, 10)).isNull());
  }
}

}  // namespace
}  // namespace ombrel::mainwindow
