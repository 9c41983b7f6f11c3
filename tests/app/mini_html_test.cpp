/*
 * Tests the converter from the small HTML-like markup the windows produce into Qt rich text, and
 * the drawing built on it. It checks tag translation and escaping, colour precedence when drawing,
 * the absolute INDENT and relative IND positioning, and the height of wrapped text. Drawing checks
 * render into white images and look for coloured or dark pixels, not for exact glyphs.
 */
#include "app/mini_html.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace ombrel::app {
namespace {

// Tag names may be upper case. A space right after a tag becomes &nbsp; so it is not collapsed,
// FONT becomes a styled span, and any unknown tag or stray "<" is escaped as text. Inside a list,
// a run of BR before LI keeps one br, and a BR just before /UL is dropped.
TEST(MiniHtmlTest, TranslatesTheMarkupTheWindowsWrite) {
  const struct {
    const char* markup;
    const char* richText;
  } cases[] = {
      {"<B> 7</B>", "<b>&nbsp;7</b>"},
      {"<FONT color=\"#0A10C0\"><B> 7</B> Fête</FONT>",
       "<span style=\"color:#0A10C0;\"><b>&nbsp;7</b> Fête</span>"},
      {"<FONT color=\"#FF0000\">09:30</FONT>  Réunion",
       "<span style=\"color:#FF0000;\">09:30</span> &nbsp;Réunion"},
      {"<P align=\"right\"><FONT size=\"8\" face=\"Tahoma\">10:05</FONT><FONT size=\"7\" "
       "face=\"Tahoma\">:09</FONT></P>",
       "<p align=\"right\"><span style=\"font-size:8pt;font-family:'Tahoma';\">10:05</span>"
       "<span style=\"font-size:7pt;font-family:'Tahoma';\">:09</span></p>"},
      {"a<BR>b", "a<br>b"},
      {"x < y & <z>", "x &lt; y &amp; &lt;z&gt;"},
      {"<b>gras</b> <i>it</i>", "<b>gras</b> <i>it</i>"},
      {"<BLINK>non", "&lt;BLINK&gt;non"},
      {"sans fin <", "sans fin &lt;"},
      {"<UL><LI>un<LI> deux</LI></UL>", "<ul><li>un<li>&nbsp;deux</li></ul>"},
      {"<UL><LI>un<BR><BR><LI>deux<BR></UL>", "<ul><li>un<br><li>deux</ul>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MiniHtmlToRichText(QString::fromUtf8(c.markup)), QString::fromUtf8(c.richText)) << c.markup;
}

// The markup's red must win over the blue passed as the default, while unmarked text keeps the
// blue; ten or more strongly coloured pixels of each show both were drawn.
TEST(MiniHtmlTest, DrawsInTheMarkupColourOverTheDefault) {
  QImage image(200, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QFont font(QStringLiteral("Tahoma"), 12);
    font.setBold(true);
    DrawMiniHtml(painter, image.rect(), QStringLiteral("<FONT color=\"#FF0000\">MMM</FONT> MMM"), font,
                 Qt::blue, Qt::AlignLeft | Qt::AlignTop);
  }
  int red = 0, blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
      blue += qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
    }
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(blue, 10);
}

// The leftmost column holding a dark pixel at or after from, or -1.
int FirstInkFrom(const QImage& image, int from) {
  // Scans columns left to right and, within each, every row; a pixel counts as ink when its grey
  // level is below 128.
  for (int x = from; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

TEST(MiniHtmlTest, IndentPutsTheRestOfTheLineAtItsPosition) {
  for (const int indent : {32, 60}) {
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      DrawMiniHtml(painter, image.rect(), QStringLiteral("<B> 1 L</B><INDENT x=\"%1\">Férié").arg(indent),
                   QFont(QStringLiteral("Tahoma"), 8), Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The rightmost column before the indent that itself holds ink, where the prefix " 1 L" ends.
    const int lastOfPrefix = [&] {
      int last = -1;
      for (int x = 0; x < indent; ++x)
        if (FirstInkFrom(image, x) == x) last = x;
      return last;
    }();
    EXPECT_GT(lastOfPrefix, 0) << "the prefix is drawn";
    EXPECT_LT(lastOfPrefix, 30) << "and nothing else before the indent";
    // The first ink after the prefix is the start of the indented text; the 2 pixel slack allows
    // for the glyph's left bearing.
    const int title = FirstInkFrom(image, lastOfPrefix + 1);
    EXPECT_GE(title, indent) << indent;
    EXPECT_LE(title, indent + 2) << indent;
  }
  // In rich text, INDENT becomes a preserved tab, so the tab stop does the positioning.
  EXPECT_EQ(MiniHtmlToRichText(QStringLiteral("a<INDENT x=\"32\">b")),
            QStringLiteral("a<span style=\"white-space:pre\">&#9;</span>b"));
}

TEST(MiniHtmlTest, IndLeavesItsWidthEmptyWhereverTheLineStarts) {
  const auto firstInk = [](const QString& markup) {
    QImage image(300, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      // The drawing rectangle starts at x = 40, so IND must count from where the line starts, not
      // from the image edge.
      DrawMiniHtml(painter, QRect(40, 0, 260, 30), markup, QFont(QStringLiteral("Tahoma"), 12), Qt::black,
                   Qt::AlignLeft | Qt::AlignTop);
    }
    return FirstInkFrom(image, 0);
  };
  const int plain = firstInk(QStringLiteral("MMM"));
  ASSERT_GE(plain, 40);
  // The offset adds exactly: 20 more pixels than the plain text, so the value is not treated as an
  // absolute position.
  EXPECT_EQ(firstInk(QStringLiteral("<IND x=\"20\">MMM")), plain + 20);
  EXPECT_EQ(firstInk(QStringLiteral("<IND x=\"45\">MMM")), plain + 45);
  // IND is recognised, not escaped as an unknown tag.
  EXPECT_FALSE(MiniHtmlToRichText(QStringLiteral("<IND x=\"20\">a")).contains(QStringLiteral("&lt;")));
}

TEST(MiniHtmlTest, WrappedTextGrowsWithItsLength) {
  const QFont font(QStringLiteral("Tahoma"), 8);
  const int one = WrappedMiniHtmlHeight(QStringLiteral("Court"), font, 150);
  const int many = WrappedMiniHtmlHeight(
      QStringLiteral("Un texte bien plus long qui doit passer à la ligne plusieurs fois "
                     "dans une colonne étroite"),
      font, 150);
  EXPECT_GT(one, 5);
  // Within 150 pixels the long text needs at least three lines; the 2 pixel slack allows for line
  // spacing that is not an exact multiple.
  EXPECT_GE(many, 3 * one - 2);
}

}  // namespace
}  // namespace ombrel::app
