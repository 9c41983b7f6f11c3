#pragma once

#include <QList>

#include "app/settings.h"
#include "mainwindow/floating_panel.h"

class QLabel;

namespace ombrel::mainwindow {

// The floating legend panel " Légende des couleurs": the twenty legends in
// two columns of ten (1 to 10 on the left, 11 to 20 on the right), each a
// rounded colour square and its label, and a footer that says where the
// labels are changed. 398 x 271 pixels.
class TLegendPanel : public TFloatingPanel {
  Q_OBJECT

 public:
  static constexpr int kWidth = 398;
  static constexpr int kHeight = 271;
  static const QString kFooter;

  explicit TLegendPanel(QWidget* parent = nullptr);

  // The labels "Legende 1" to "Legende 20" of settings.
  void RefillLabels(const app::Settings& settings);

  // The label of legend n (1 to 20).
  QLabel* label(int n) const { return m_labels.at(n - 1); }
  QLabel* footer() const { return m_footer; }

 private:
  QWidget* BuildBody();

  QList<QLabel*> m_labels;
  QLabel* m_footer = nullptr;
};

}  // namespace ombrel::mainwindow
