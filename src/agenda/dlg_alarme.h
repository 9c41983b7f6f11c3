#pragma once

#include <QPointer>
#include <QWidget>

#include "agenda/agenda_reader.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace ombrel::agenda {

// The alarm window of one task: borderless, always on top, 292 x 232, in
// the colours "Liste couleur A", "B" and "C" of the run's settings. It shows
// the program title, the task's legend colour, time, legend label and text,
// and offers a snooze delay. "Merci" (no delay) or "Plus tard" (a delay)
// closes it with OK, Escape with Cancel. Whatever closes it, it posts its
// answer (AlarmAnswerEvent) to the receiver: 1045 with the delay when it
// closed with OK and a delay above 0, otherwise 1044; then it stops the
// alarm sound, emits closed and frees itself.
class TFDlgAlarme : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 292;
  static constexpr int kHeight = 232;
  static constexpr int kSlideStepMs = 10;
  static constexpr int kSlideStepPixels = 2;

  explicit TFDlgAlarme(QObject* receiver);

  // Stores the task's id and fills the colour square, the time, the legend
  // line and the message.
  void SetTask(const TaskRow& task);
  // Places the window: against the right screen edge when animated ("Alerte
  // animee"), otherwise at a random place in the middle third; the top at a
  // random place in the middle third of the screen height.
  void PlaceOnScreen();
  // One step of the slide (TimerMove): 2 pixels to the left; the slide ends
  // once the left edge is left of the centred position.
  void SlideStep();
  // Showing it while a modal dialog runs (the task editor, a message box)
  // hangs it on that dialog, so that the dialog's modality does not block it.
  void setVisible(bool visible) override;

  int taskId() const { return m_taskId; }
  int delay() const { return m_delay; }
  QLabel* labelTitre() const { return m_labelTitre; }
  QFrame* shCouleur() const { return m_shCouleur; }
  QLabel* labHeure() const { return m_labHeure; }
  QLabel* lbLegende() const { return m_lbLegende; }
  QLabel* lbMessage() const { return m_lbMessage; }
  QComboBox* cbRappel() const { return m_cbRappel; }
  QPushButton* btnMerci() const { return m_btnMerci; }
  QPushButton* btnRappel() const { return m_btnRappel; }
  QTimer* timerMove() const { return m_timerMove; }

 signals:
  void closed(int taskId);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildFrame();
  QWidget* BuildTaskLine();
  QWidget* BuildAnswerLine();
  void OnDelayChanged(int entry);
  void CloseWith(bool ok);
  void AttachToActiveModal();

  QPointer<QObject> m_receiver;
  int m_taskId = 0;
  int m_delay = 0;
  bool m_ok = false;
  QFrame* m_panelCadre = nullptr;
  QFrame* m_panelFond = nullptr;
  QLabel* m_labelTitre = nullptr;
  QFrame* m_panHeure = nullptr;  // rounded frame around the colour, time and legend
  QFrame* m_shCouleur = nullptr;
  QLabel* m_labHeure = nullptr;
  QLabel* m_lbLegende = nullptr;
  QLabel* m_lbMessage = nullptr;
  QComboBox* m_cbRappel = nullptr;
  QPushButton* m_btnMerci = nullptr;
  QPushButton* m_btnRappel = nullptr;
  QTimer* m_timerMove = nullptr;
  QMetaObject::Connection m_modalHidden;  // the modal dialog it is shown over
};

}  // namespace ombrel::agenda
