#pragma once

#include <QDialog>
#include <array>

#include "agenda/options_context.h"

class QLabel;
class QScrollArea;

namespace ombrel::agenda {

class PickerDialogs;
class PreferencesHost;
class TBackgroundSection;
class TDayPanelSection;
class TGeneralSection;
class TLegendsSection;
class TMonthPanelSection;
class TOptionsSection;

// "Préférences": every preference of the settings of the run that has a
// control, in five collapsible sections of which one is open at a time.
// The dialog edits the settings of the run (app::CurrentSettings()); the
// main window, through host, previews most changes at once. Closing it in
// any way (the close button, Escape) applies every control and saves the
// settings; there is no cancel.
//
// Created for one opening: the constructor fills the controls from the
// settings under the being-filled mark and opens the section whose tag is
// "Preference" (the general one when none is).
class TFDlgOptions : public QDialog {
  Q_OBJECT

 public:
  static const QString kHeaderText;
  static constexpr int kWidth = 680;
  static constexpr int kHeight = 600;

  // host and pickers must outlive the dialog.
  TFDlgOptions(PreferencesHost& host, PickerDialogs& pickers, QWidget* parent = nullptr);

  // The five sections, top to bottom.
  const std::array<TOptionsSection*, 5>& sections() const { return m_sections; }
  TGeneralSection* general() const { return m_general; }
  TLegendsSection* legends() const { return m_legends; }
  TDayPanelSection* dayPanel() const { return m_dayPanel; }
  TMonthPanelSection* monthPanel() const { return m_monthPanel; }
  TBackgroundSection* background() const { return m_background; }
  QScrollArea* scrollArea() const { return m_scrollArea; }
  QLabel* header() const { return m_header; }
  bool filling() const { return m_context.filling; }

  // Closing: applies every control to the settings (the start-up items
  // included), then closes and saves the settings with SaveSettings.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape closes the dialog as OK would.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildSections();
  void Activate();
  void OnTitleClicked(TOptionsSection* section);
  void ApplyControls(bool withStartupItems);
  void Preview();

  OptionsContext m_context;
  QLabel* m_header = nullptr;
  QScrollArea* m_scrollArea = nullptr;
  TGeneralSection* m_general = nullptr;
  TLegendsSection* m_legends = nullptr;
  TDayPanelSection* m_dayPanel = nullptr;
  TMonthPanelSection* m_monthPanel = nullptr;
  TBackgroundSection* m_background = nullptr;
  std::array<TOptionsSection*, 5> m_sections{};
  bool m_closed = false;
};

// The command "Préférences...": notes "Image" and "Mode position image",
// runs the dialog modally (owned by parent for its life), then applies the
// background when either changed, and in any case lays the grid out,
// refreshes the planning and the day panel and refills the legend labels,
// all through host.
void OpenPreferences(PreferencesHost& host, QWidget* parent, PickerDialogs& pickers);
void OpenPreferences(PreferencesHost& host, QWidget* parent);

}  // namespace ombrel::agenda
