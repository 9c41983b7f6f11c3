#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace ombrel::app {

// The agenda's mini-HTML: the cell texts of the month grid, of the day task
// list and of the year grid of holidays, and the clock label. Recognised tags
// (any case): <B>, <I>, <U>, <S>, <SUP>, <SUB> and their ends; <FONT
// color="#RRGGBB" size="points" face="name" bgcolor="#RRGGBB"> and </FONT>;
// <P align="left|center|right"> and </P>; <BR>; <INDENT x="N">, after which
// the text goes on N pixels from the left of the drawing (the year grid's
// titles line up that way; a text already past N goes on to the next stop;
// only the drawing functions below place it, Qt rich text alone does not);
// <IND x="N">, which leaves N pixels of empty room on the line; the bullet
// list <UL>, <LI> and their ends. Any other "<...>" is shown as it stands. Spaces are kept as written (a
// leading space and double spaces show).

// The markup as Qt rich text.
QString MiniHtmlToRichText(const QString& markup);

// Draws markup inside rect on one line (no wrapping, clipped to rect) with
// font and colour as the defaults of the text, aligned as alignment says
// (horizontal and vertical flags).
void DrawMiniHtml(QPainter& painter, const QRect& rect, const QString& markup, const QFont& font,
                  const QColor& colour, Qt::Alignment alignment);
// Draws markup wrapped to rect's width, from rect's top left.
void DrawWrappedMiniHtml(QPainter& painter, const QRect& rect, const QString& markup, const QFont& font,
                         const QColor& colour);
// The height of markup wrapped to width.
int WrappedMiniHtmlHeight(const QString& markup, const QFont& font, int width);

}  // namespace ombrel::app
