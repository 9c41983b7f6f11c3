#pragma once

#include <QObject>
#include <QString>

#include "app/settings.h"

class QFrame;
class QGridLayout;
class QLineEdit;
class QToolButton;

namespace ombrel::agenda {

class PickerDialogs;
class TFileNameEdit;

// One legend of the preferences dialog, on a row of a grid: the legend's
// colour (shLegendeN), its label (edLegendeLibN), its WAV file
// (edLegendeSonN) and the button that plays it (btnPlayN), shown only while
// the named file exists.
class TLegendRow : public QObject {
  Q_OBJECT

 public:
  static const QString kSoundFilter;

  // Puts the row's controls on row of grid (columns 0 to 3); number is the
  // legend's number, 1 to 20. pickers must outlive the row.
  TLegendRow(PickerDialogs& pickers, int number, app::ColourValue colour, QGridLayout& grid, int row,
             QObject* parent = nullptr);

  QString label() const;
  void setLabel(const QString& label);
  QString sound() const;
  void setSound(const QString& path);

  QFrame* swatch() const { return m_swatch; }
  QLineEdit* labelEdit() const { return m_label; }
  TFileNameEdit* soundEdit() const { return m_sound; }
  QToolButton* playButton() const { return m_play; }

 signals:
  // The play button was clicked; path is the row's sound file.
  void playRequested(const QString& path);

 private:
  void ShowPlayButton();

  QFrame* m_swatch = nullptr;
  QLineEdit* m_label = nullptr;
  TFileNameEdit* m_sound = nullptr;
  QToolButton* m_play = nullptr;
};

}  // namespace ombrel::agenda
