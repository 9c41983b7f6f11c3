#pragma once

#include <QDialog>

class QLabel;

namespace ombrel::mainwindow {

// The about box "A propos de ...": 342 x 379, white, always on top, centred
// on the screen. From the top: the program's icon, the program title,
// "version " and the program's file version (app::FileVersion(); "version "
// alone without one), and a panel shaded from white to #FFFFA0 holding the
// publisher's web address and e-mail address as links, opened through the
// desktop (app::UserShell()). Any key, or a click on the title, the version
// or the shaded panel, closes it.
class TFDlgApropos : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 342;
  static constexpr int kHeight = 379;

  explicit TFDlgApropos(QWidget* parent = nullptr);

  // The title, the version and the two addresses, read again.
  void Refresh();

  QLabel* icon() const { return m_icon; }
  QLabel* title() const { return m_title; }
  QLabel* version() const { return m_version; }
  QWidget* shadedPanel() const { return m_panel; }
  QLabel* webLink() const { return m_web; }
  QLabel* mailLink() const { return m_mail; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildPanel();

  QLabel* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_version = nullptr;
  QWidget* m_panel = nullptr;
  QLabel* m_web = nullptr;
  QLabel* m_support = nullptr;
  QLabel* m_mail = nullptr;
};

}  // namespace ombrel::mainwindow
