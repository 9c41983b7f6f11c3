/*
 * A combo box of the font sizes 7 to 14 that selects an entry by number and falls back to 8.
 */
#include "agenda/size_list.h"

namespace ombrel::agenda {

TSizeList::TSizeList(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  // Eight entries, from "7" at index 0 to "14" at index 7.
  for (int size = kSmallest; size <= kLargest; ++size) addItem(QString::number(size));
}

void TSizeList::SetSize(int size) {
  const int index = findText(QString::number(size));
  // Example: 16 is not in the list, so "8" is selected.
  setCurrentIndex(index >= 0 ? index : findText(QString::number(kFallback)));
}

int TSizeList::Size() const {
  return currentText().toInt();
}

}  // namespace ombrel::agenda
