#pragma once

#include <QComboBox>

namespace ombrel::agenda {

// A font size list of the preferences dialog: the entries "7" to "14".
class TSizeList : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kSmallest = 7;
  static constexpr int kLargest = 14;
  static constexpr int kFallback = 8;  // shown for a size the list does not offer

  explicit TSizeList(const QString& name, QWidget* parent = nullptr);

  // Selects the entry equal to size, or "8" when there is none.
  void SetSize(int size);
  // The number shown.
  int Size() const;
};

}  // namespace ombrel::agenda
