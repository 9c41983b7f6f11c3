#pragma once

#include <QWidget>

#include "app/settings.h"

class QToolButton;

namespace ombrel::agenda {
class AgendaReader;
}

namespace ombrel::mainwindow {

class TDayPanel;
class TShadowLabel;
class TSmallCalendar;

// The content of the left panel, top to bottom: the title box with the
// program title and the "Options", "Légende" and "Aide" buttons, the small
// month calendar and the day panel.
class TLeftPanel : public QWidget {
  Q_OBJECT

 public:
  // agenda must outlive the panel.
  explicit TLeftPanel(agenda::AgendaReader& agenda, QWidget* parent = nullptr);

  // The left panel's colour theme ("Liste couleur A" to "D" and the list's
  // colours) on every part, and the calendar's week start.
  void ApplyTheme(const app::Settings& settings);

  TShadowLabel* labelTitre() const { return m_labelTitre; }
  QToolButton* btnOptions() const { return m_btnOptions; }
  QToolButton* btnLegende() const { return m_btnLegende; }
  QToolButton* btnAide() const { return m_btnAide; }
  TSmallCalendar* calendar() const { return m_calendar; }
  TDayPanel* dayPanel() const { return m_dayPanel; }

 signals:
  // The left button went down on the title label, at globalPosition: the
  // window is to be moved.
  void moveRequested(QPoint globalPosition);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildTitleBox();

  QWidget* m_titleBox = nullptr;
  TShadowLabel* m_labelTitre = nullptr;
  QToolButton* m_btnOptions = nullptr;
  QToolButton* m_btnLegende = nullptr;
  QToolButton* m_btnAide = nullptr;
  TSmallCalendar* m_calendar = nullptr;
  TDayPanel* m_dayPanel = nullptr;
};

}  // namespace ombrel::mainwindow
