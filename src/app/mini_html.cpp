/*
 * Turns the agenda's mini-HTML into Qt rich text and draws or measures it through a QTextDocument.
 * MiniHtmlToRichText walks the markup from each '<' to the next '>'. It hands tag bodies to
 * TranslateTag and the text between them to TranslateText, and both share an afterSpace flag so
 * that space handling carries across tags. Prepare builds a document from that rich text with no
 * margin, the given font and wrap mode, then gives every block tab stops at the INDENT positions,
 * because the rich text itself carries only a tab character. Each public drawing or measuring call
 * builds a fresh document through Prepare; Paint draws it clipped and shifted.
 */
#include "app/mini_html.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace ombrel::app {
namespace {

// The attributes of a tag: name="value", name='value' or name=value.
QHash<QString, QString> Attributes(const QString& body) {
  // Group 2 is a double-quoted value, 3 a single-quoted one and 4 a bare one. Names are \w+ and
  // are lower-cased on insert.
  static const QRegularExpression pattern(
      QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"']+)))re"));
  QHash<QString, QString> attributes;
  for (auto it = pattern.globalMatch(body); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QString value = match.captured(2);
    // An empty quoted value such as color="" falls through to groups 3 and 4, which are also
    // empty, so the value stays empty.
    if (value.isEmpty()) value = match.captured(3);
    if (value.isEmpty()) value = match.captured(4);
    // insert replaces, so when a name is repeated the last value wins.
    attributes.insert(match.captured(1).toLower(), value);
  }
  return attributes;
}

QString FontTag(const QString& body) {
  const QHash<QString, QString> attributes = Attributes(body);
  QString style;
  if (attributes.contains(QStringLiteral("color")))
    style += QStringLiteral("color:%1;").arg(attributes.value(QStringLiteral("color")).toHtmlEscaped());
  if (attributes.contains(QStringLiteral("bgcolor")))
    style += QStringLiteral("background-color:%1;")
                 .arg(attributes.value(QStringLiteral("bgcolor")).toHtmlEscaped());
  if (attributes.contains(QStringLiteral("size")))
    style += QStringLiteral("font-size:%1pt;").arg(attributes.value(QStringLiteral("size")).toInt());
  if (attributes.contains(QStringLiteral("face")))
    style +=
        QStringLiteral("font-family:'%1';").arg(attributes.value(QStringLiteral("face")).toHtmlEscaped());
  // A span is emitted even with no known attributes, so every </FONT> still closes a matching
  // span.
  return QStringLiteral("<span style=\"%1\">").arg(style);
}

// A transparent pixel as a data URL: <IND> stretches it to its width.
const QString& BlankPixelUrl() {
  // Built once on first use; later calls return the same cached data URL.
  static const QString url = [] {
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    pixel.save(&png, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.data().toBase64());
  }();
  return url;
}

// <IND x="N">: N pixels of empty room on the line, wherever the drawing is.
QString IndTag(const QString& attributes) {
  // A missing, negative or non-numeric x gives width 0, so x="-5" leaves no room.
  const int width = std::max(0, Attributes(attributes).value(QStringLiteral("x")).toInt());
  return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"1\">").arg(BlankPixelUrl()).arg(width);
}

// <INDENT x="N"> becomes a tab whose stop Prepare sets at N pixels.
const QString kIndentMark = QStringLiteral("<span style=\"white-space:pre\">&#9;</span>");

// The x positions of the INDENT tags of markup, in increasing order.
QList<QTextOption::Tab> IndentStops(const QString& markup) {
  // Scans the raw markup, not the rich text, because INDENT becomes a bare tab that no longer
  // carries its x.
  static const QRegularExpression pattern(QStringLiteral(R"re(<\s*INDENT\b([^>]*)>)re"),
                                          QRegularExpression::CaseInsensitiveOption);
  QList<qreal> positions;
  for (auto it = pattern.globalMatch(markup); it.hasNext();)
    positions << Attributes(it.next().captured(1)).value(QStringLiteral("x")).toInt();
  // Tab stops must rise along the line, so positions are sorted. Duplicates are kept, and a
  // missing x adds a stop at 0.
  std::sort(positions.begin(), positions.end());
  QList<QTextOption::Tab> stops;
  for (const qreal x : positions) stops << QTextOption::Tab(x, QTextOption::LeftTab);
  return stops;
}

// The Qt rich text of one tag body ("B", "/FONT", "FONT color=..."), or a
// null string for a tag the markup does not know.
QString TranslateTag(const QString& body) {
  const QString trimmed = body.trimmed();
  // The name is the first space-separated word. Case is ignored by upper-casing the name, while
  // attribute values keep their case.
  const QString name = trimmed.section(QLatin1Char(' '), 0, 0).toUpper();
  static const QStringList kSimple{QStringLiteral("B"),  QStringLiteral("I"),    QStringLiteral("U"),
                                   QStringLiteral("S"),  QStringLiteral("SUP"),  QStringLiteral("SUB"),
                                   QStringLiteral("/B"), QStringLiteral("/I"),   QStringLiteral("/U"),
                                   QStringLiteral("/S"), QStringLiteral("/SUP"), QStringLiteral("/SUB"),
                                   QStringLiteral("UL"), QStringLiteral("/UL"),  QStringLiteral("LI"),
                                   QStringLiteral("/LI")};
  // Simple tags are accepted only with nothing after the name, so "<B x>" gets a null result and
  // is shown as written.
  if (kSimple.contains(name) && name == trimmed.toUpper())
    return QLatin1Char('<') + name.toLower() + QLatin1Char('>');
  // mid(4) and, below, mid(1) and mid(3) drop the tag name and leave only the attribute text for
  // Attributes.
  if (name == QStringLiteral("FONT")) return FontTag(trimmed.mid(4));
  if (name == QStringLiteral("/FONT")) return QStringLiteral("</span>");
  // BR and INDENT ignore anything after the name. INDENT's x is read separately by IndentStops.
  if (name == QStringLiteral("BR")) return QStringLiteral("<br>");
  if (name == QStringLiteral("P")) {
    const QString align = Attributes(trimmed.mid(1)).value(QStringLiteral("align")).toLower();
    return align.isEmpty() ? QStringLiteral("<p>")
                           : QStringLiteral("<p align=\"%1\">").arg(align.toHtmlEscaped());
  }
  if (name == QStringLiteral("/P")) return QStringLiteral("</p>");
  if (name == QStringLiteral("INDENT")) return kIndentMark;
  if (name == QStringLiteral("IND")) return IndTag(trimmed.mid(3));
  // A default QString is null, which MiniHtmlToRichText tests to tell an unknown tag from a known
  // one.
  return {};
}

// Text between tags: escaped, and every space that follows a space (or
// starts the text) made unbreakable so that it shows.
QString TranslateText(const QString& text, bool& afterSpace) {
  // Example with afterSpace false: "a  b" gives "a &nbsp;b", because only the second space is
  // unbreakable.
  QString out;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) {
      out += afterSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
      afterSpace = true;
      continue;
    }
    // Any other character ends a run of spaces, so the next space breaks normally.
    afterSpace = false;
    if (c == QLatin1Char('<'))
      out += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>'))
      out += QStringLiteral("&gt;");
    else if (c == QLatin1Char('&'))
      out += QStringLiteral("&amp;");
    else
      out += c;
  }
  return out;
}

void Prepare(QTextDocument& document, const QString& markup, const QFont& font, bool wrap) {
  // Zero margin puts the text's origin exactly at the origin that Paint translates to.
  document.setDocumentMargin(0);
  document.setDefaultFont(font);
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  document.setDefaultTextOption(option);
  // setHtml replaces the whole content but keeps the default font and text option set above.
  document.setHtml(MiniHtmlToRichText(markup));
  const QList<QTextOption::Tab> stops = IndentStops(markup);
  if (stops.isEmpty()) return;
  QTextBlockFormat format;
  format.setTabPositions(stops);
  // Tab stops are block formats, and setHtml creates the blocks. Each block therefore gets every
  // INDENT stop of the whole markup.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    QTextCursor(block).mergeBlockFormat(format);
}

void Paint(QPainter& painter, QTextDocument& document, const QRect& clip, QPointF origin,
           const QColor& colour) {
  // save and restore keep the clip and translation from leaking into the caller's painter.
  painter.save();
  // IntersectClip also keeps any clip the caller had set.
  painter.setClipRect(clip, Qt::IntersectClip);
  painter.translate(origin);
  QAbstractTextDocumentLayout::PaintContext context;
  // The palette's Text colour applies only to text without a colour of its own, so FONT colours
  // still win.
  context.palette.setColor(QPalette::Text, colour);
  document.documentLayout()->draw(&painter, context);
  painter.restore();
}

}  // namespace

QString MiniHtmlToRichText(const QString& markup) {
  QString out;
  // Starting true makes a leading space unbreakable, so it shows.
  bool afterSpace = true;
  qsizetype i = 0;
  while (i < markup.size()) {
    const qsizetype open = markup.indexOf(QLatin1Char('<'), i);
    const qsizetype close = open < 0 ? -1 : markup.indexOf(QLatin1Char('>'), open);
    // A '<' without a later '>' ends the parsing: the rest, including that '<', is shown as
    // escaped text.
    if (open < 0 || close < 0) {
      out += TranslateText(markup.mid(i), afterSpace);
      break;
    }
    out += TranslateText(markup.mid(i, open - i), afterSpace);
    const QString tag = TranslateTag(markup.mid(open + 1, close - open - 1));
    if (tag.isNull()) {
      // The unknown tag goes through TranslateText brackets and all, so it shows literally and
      // takes part in space handling.
      out += TranslateText(markup.mid(open, close - open + 1), afterSpace);
    } else {
      // A list item starts on a line of its own: a line break just before
      // it, or before the list's end, makes no extra empty line.
      if ((tag == QStringLiteral("<li>") || tag == QStringLiteral("</li>") || tag == QStringLiteral("</ul>")) &&
          out.endsWith(QStringLiteral("<br>")))
        out.chop(4);
      out += tag;
      // After a block or line start, a following space counts as leading and is made unbreakable.
      if (tag.startsWith(QStringLiteral("<p")) || tag == QStringLiteral("<br>") || tag == QStringLiteral("<li>"))
        afterSpace = true;
    }
    // Text resumes after the '>', even when the tag was unknown.
    i = close + 1;
  }
  return out;
}

void DrawMiniHtml(QPainter& painter, const QRect& rect, const QString& markup, const QFont& font,
                  const QColor& colour, Qt::Alignment alignment) {
  if (markup.isEmpty() || rect.isEmpty()) return;
  QTextDocument document;
  Prepare(document, markup, font, false);
  // The size is measured unwrapped, so a line wider than rect gives a negative centring offset and
  // is clipped on both sides.
  const QSizeF size = document.size();
  qreal x = rect.left();
  // Example: a 100-pixel rect and 60-pixel text, centred, moves x right by 20.
  if (alignment & Qt::AlignHCenter)
    x += (rect.width() - size.width()) / 2;
  else if (alignment & Qt::AlignRight)
    x += rect.width() - size.width();
  qreal y = rect.top();
  if (alignment & Qt::AlignVCenter)
    y += (rect.height() - size.height()) / 2;
  else if (alignment & Qt::AlignBottom)
    y += rect.height() - size.height();
  Paint(painter, document, rect, QPointF(x, y), colour);
}

void DrawWrappedMiniHtml(QPainter& painter, const QRect& rect, const QString& markup, const QFont& font,
                         const QColor& colour) {
  if (markup.isEmpty() || rect.isEmpty()) return;
  QTextDocument document;
  Prepare(document, markup, font, true);
  // The width is set after Prepare so the layout wraps the final content. Anything taller than
  // rect is clipped at its bottom.
  document.setTextWidth(rect.width());
  Paint(painter, document, rect, rect.topLeft(), colour);
}

int WrappedMiniHtmlHeight(const QString& markup, const QFont& font, int width) {
  QTextDocument document;
  Prepare(document, markup, font, true);
  // The width is at least 1, so a zero or negative width still lays out one character per line
  // rather than none.
  document.setTextWidth(std::max(1, width));
  // Rounded up so the drawn text fits: 30.2 pixels gives 31.
  return static_cast<int>(std::ceil(document.size().height()));
}

}  // namespace ombrel::app
