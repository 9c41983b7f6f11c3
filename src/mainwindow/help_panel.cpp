/*
 * Builds the quick help floating panel: a green caption, a pale yellow body and the help text
 * rendered by a THtmlView inside a scroll area that scrolls only vertically. The panel is
 * resizable through its size grip and starts at kWidth by kHeight pixels.
 */
#include "mainwindow/help_panel.h"

#include <QScrollArea>

#include "app/stand_in_fonts.h"
#include "mainwindow/html_view.h"

namespace ombrel::mainwindow {
namespace {

const QColor kCaptionColour(0x5B, 0xC4, 0x5B);
const QColor kBodyColour(0xFF, 0xFF, 0xD0);

}  // namespace

// Mini-HTML as read by THtmlView::SetMarkup, not Qt rich text; the tags are those that markup
// understands.
const QString THelpPanel::kHelpText = QStringLiteral(
    "<UL><LI>Sélectionnez une journée en cliquant dans le petit calendrier <BR><BR>"
    "<LI>Sous le numéro du jour : <BR>"
    "<IND x=\"20\">- S <FONT color=\"#0080FF\">NN</FONT> correspond à la semaine n°<FONT "
    "color=\"#0080FF\">NN</FONT> <BR>"
    "<IND x=\"20\">- J <FONT color=\"#0080FF\">NNN</FONT> correspond au <FONT "
    "color=\"#0080FF\">NNN</FONT><SUP>ème</SUP> jour de l'année<BR><BR>"
    "<LI>La lune est affichée affichée en temps réel avec éventuellement les mentions suivantes : <BR>"
    "<INDENT x=\"20\"><FONT color=\"#0080FF\">PL</FONT> <I>pleine lune</I>, <FONT color=\"#0080FF\">NL</FONT> "
    "<I>nouvelle lune</I>, <FONT color=\"#0080FF\">PQ</FONT> <I>premier quartier</I>, <FONT "
    "color=\"#0080FF\">DQ</FONT> <I>dernier quartier</I><BR><BR>"
    "<LI>Utilisez le bouton <FONT color=\"#800000\" >Ajouter</FONT> pour ajouter une tâche dans cette journée "
    "<BR><BR>"
    "<LI>Cliquez sur une tâche pour la modifier.<BR><BR>"
    "<LI>Cliquez sur la <FONT color=\"#800000\">puce </FONT>de couleur pour cocher/décocher une tâche<BR><BR>"
    "<LI>Utilisez le <FONT color=\"#800000\">clic droit</FONT> dans cette zone pour <FONT "
    "color=\"#800000\">Copier</FONT> une ou plusieurs tâche(s) <BR>"
    "<INDENT x=\"20\">Puis sélectionnez une journée cible et sélectionnez <FONT color=\"#800000\">Coller "
    "</FONT> toujours dans cette zone</UL>");

THelpPanel::THelpPanel(QWidget* parent)
    : TFloatingPanel(QStringLiteral(" Aide rapide"), kCaptionColour, kBodyColour, parent) {
  setObjectName(QStringLiteral("panAide"));
  // The body goes in before the resize, so the initial size is laid out with the scroll area
  // already in place.
  SetBody(BuildBody(), true);
  resize(kWidth, kHeight);
}

QWidget* THelpPanel::BuildBody() {
  m_text = new THtmlView;
  m_text->setObjectName(QStringLiteral("lbAide"));
  m_text->setFont(QFont(app::kTahoma, 8));
  m_text->SetMarkup(kHelpText);
  // No frame, so the scroll area blends into the panel's body.
  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("sbAide"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the horizontal bar off and a resizable widget, the text view is sized to the viewport's
  // width and only its height can exceed it.
  m_scroll->setWidgetResizable(true);
  m_scroll->setWidget(m_text);
  m_scroll->viewport()->setAutoFillBackground(true);  // in the panel's ground colour
  return m_scroll;
}

}  // namespace ombrel::mainwindow
