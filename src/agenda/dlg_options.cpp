/*
 * Builds and runs the preferences dialog over the run's settings. The constructor makes five
 * sections that share one OptionsContext, fills them while the context's filling flag is raised,
 * and opens one of them. Sections ask for a preview by signal; Preview copies the controls into
 * the settings and redraws the main window through the host, except while filling. Every close
 * goes through done, which applies the controls once, accepts and saves. OpenPreferences wraps one
 * modal run, then has the host redraw and reapplies the background only if the image or its
 * position mode changed.
 */
#include "agenda/dlg_options.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "agenda/options_background.h"
#include "agenda/options_day_panel.h"
#include "agenda/options_general.h"
#include "agenda/options_legends.h"
#include "agenda/options_month_panel.h"
#include "agenda/picker_dialogs.h"
#include "agenda/preferences_host.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/process_state.h"
#include "app/settings.h"

namespace ombrel::agenda {

const QString TFDlgOptions::kHeaderText = QStringLiteral(
    "Définissez ici le comportement, les images, les couleurs et les sons de votre agenda !\r\nCliquez sur "
    "les "
    "\"+\" pour accéder aux rubriques, et sur \"valeurs par défaut\" pour revenir à la configuration "
    "d'origine.");

TFDlgOptions::TFDlgOptions(PreferencesHost& host, PickerDialogs& pickers, QWidget* parent)
    : QDialog(parent), m_context{app::CurrentSettings(), host, pickers, true} {
  // The busy cursor lasts for the whole construction and is released when this object leaves
  // scope.
  app::HourglassCursor hourglass;
  setObjectName(QStringLiteral("FDlgOptions"));
  setWindowTitle(QStringLiteral("Préférences"));
  resize(kWidth, kHeight);

  m_header = new QLabel(app::DisplayedText(kHeaderText));
  m_header->setObjectName(QStringLiteral("lbEntete"));
  m_header->setWordWrap(true);
  m_header->setMargin(8);
  m_scrollArea = new QScrollArea;
  m_scrollArea->setObjectName(QStringLiteral("sbRubriques"));
  m_scrollArea->setWidgetResizable(true);
  m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  BuildSections();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_header);
  layout->addWidget(m_scrollArea, 1);

  // Every section collapses to the general section's collapsed height, so all title bars share one
  // size.
  const int collapsed = m_general->CollapsedHeight();
  for (TOptionsSection* section : m_sections) section->Collapse(collapsed);
  TOptionsSection* opened = m_general;
  // The last section whose tag matches the stored preference wins. With no match, the general
  // section stays the one opened.
  for (TOptionsSection* section : m_sections)
    if (section->tag() == m_context.settings.preference) opened = section;
  opened->Open();
  Activate();
}

void TFDlgOptions::BuildSections() {
  m_general = new TGeneralSection(m_context);
  m_legends = new TLegendsSection(m_context);
  m_dayPanel = new TDayPanelSection(m_context);
  m_monthPanel = new TMonthPanelSection(m_context);
  m_background = new TBackgroundSection(m_context);
  m_sections = {m_general, m_legends, m_dayPanel, m_monthPanel, m_background};

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("panRubriques"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  for (TOptionsSection* section : m_sections) {
    layout->addWidget(section);
    // The lambda captures the section, so OnTitleClicked knows which title was clicked.
    connect(section, &TOptionsSection::titleClicked, this, [this, section] { OnTitleClicked(section); });
    connect(section, &TOptionsSection::previewRequested, this, &TFDlgOptions::Preview);
  }
  layout->addStretch(1);
  m_scrollArea->setWidget(column);

  // Resets are wired for these three sections only. The month panel's reset first checks every
  // weekday in the general section, then previews.
  connect(m_dayPanel, &TOptionsSection::wasReset, this, &TFDlgOptions::Preview);
  connect(m_monthPanel, &TOptionsSection::wasReset, this, [this] {
    m_general->CheckAllWeekDays();
    Preview();
  });
  connect(m_background, &TOptionsSection::wasReset, this, &TFDlgOptions::Preview);
}

// Every control takes its setting's value, under the being-filled mark.
void TFDlgOptions::Activate() {
  app::HourglassCursor hourglass;
  // Filling is raised around Fill, so the controls' change signals do not cause a preview while
  // they take their stored values.
  m_context.filling = true;
  for (TOptionsSection* section : m_sections) section->Fill();
  m_context.filling = false;
}

void TFDlgOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the base show, the scroll area is moved to the general section's title bar, the top of
  // the column.
  m_scrollArea->ensureWidgetVisible(m_general->titleBar());
}

// The section clicked becomes the one reopened next time, whether the click
// opened or closed it.
void TFDlgOptions::OnTitleClicked(TOptionsSection* section) {
  m_context.settings.preference = section->tag();
  // The clicked section's state is read before the others collapse. The clicked section then
  // toggles, and every other section ends collapsed.
  const bool wasOpen = section->isOpen();
  const int collapsed = m_general->CollapsedHeight();
  for (TOptionsSection* other : m_sections)
    if (other != section) other->Collapse(collapsed);
  if (wasOpen)
    section->Collapse(collapsed);
  else
    section->Open();
}

void TFDlgOptions::ApplyControls(bool withStartupItems) {
  // withStartupItems false leaves the start-up items alone, as Preview needs; done passes true.
  for (TOptionsSection* section : m_sections) section->Apply(withStartupItems);
}

// The settings in memory take the controls' values (not the start-up
// items, nothing saved) and the main window shows them.
void TFDlgOptions::Preview() {
  if (m_context.filling) return;
  ApplyControls(false);
  m_context.host.LayOutAndRefresh();
}

void TFDlgOptions::done(int) {
  // The flag makes the apply, accept and save run once, even if done is reached again.
  if (m_closed) return;
  m_closed = true;
  // The result handed in is ignored: every close is taken as Accepted, after all controls are
  // applied. The settings are saved after the dialog has closed.
  ApplyControls(true);
  QDialog::done(QDialog::Accepted);
  app::SaveSettings();
}

void TFDlgOptions::keyPressEvent(QKeyEvent* event) {
  // Escape goes through accept and so through done. Other keys keep QDialog's handling.
  if (event->key() == Qt::Key_Escape) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void OpenPreferences(PreferencesHost& host, QWidget* parent, PickerDialogs& pickers) {
  const app::Settings& settings = app::CurrentSettings();
  // These copies of the two background values are compared with the settings after the dialog
  // closes.
  const QString image = settings.image;
  const int positionMode = settings.modePositionImage;
  {
    TFDlgOptions dialog(host, pickers, parent);
    dialog.exec();
  }
  if (settings.image != image || settings.modePositionImage != positionMode) host.ApplyBackground();
  host.LayOutAndRefresh();
  host.RefillLegendLabels();
}

void OpenPreferences(PreferencesHost& host, QWidget* parent) {
  // This overload uses the shared Qt picker dialogs.
  OpenPreferences(host, parent, QtPickerDialogs::Instance());
}

}  // namespace ombrel::agenda
