/*
 * A plain-text field limited to kMaxLength characters in stored form, which converts between LF on
 * screen and CR LF in storage. Every text change runs KeepWithinLimit, which either records the
 * text as accepted or restores the last accepted text.
 */
#include "agenda/task_memo.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace ombrel::agenda {

TTaskMemo::TTaskMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab moves the focus instead of inserting a tab.
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, &TTaskMemo::KeepWithinLimit);
}

QString TTaskMemo::StoredText() const {
  return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TTaskMemo::SetStoredText(const QString& text) {
  QString shown = text;
  // CR LF is replaced first so it becomes one break, not two.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(shown);
  moveCursor(QTextCursor::End);
}

void TTaskMemo::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    insertPlainText(QStringLiteral("\n"));
    return;
  }
  // An ignored key event goes on to the parent widget.
  event->ignore();  // Enter validates the dialog
}

// Typing or pasting past the limit gives back the last text within it.
void TTaskMemo::KeepWithinLimit() {
  // Measured in stored form: 99 characters plus one line break make 101, which is over 100.
  if (StoredText().size() <= kMaxLength) {
    m_accepted = toPlainText();
    return;
  }
  // Without the blocker, setPlainText would emit textChanged and re-enter this method.
  QSignalBlocker blocker(this);
  // If the saved text would itself be over the limit in stored form, the field is emptied instead.
  if (m_accepted.size() + m_accepted.count(QLatin1Char('\n')) > kMaxLength) m_accepted.clear();
  setPlainText(m_accepted);
  moveCursor(QTextCursor::End);
}

}  // namespace ombrel::agenda
