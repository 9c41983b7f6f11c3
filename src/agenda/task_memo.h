#pragma once

#include <QPlainTextEdit>

namespace ombrel::agenda {

// The task editor's text field Memo: at most kMaxLength characters as
// stored (a line break stored as CR LF counts two). Enter is left to the
// dialog; Ctrl+Enter breaks the line.
class TTaskMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 100;

  explicit TTaskMemo(QWidget* parent = nullptr);

  // The text with CR LF line breaks.
  QString StoredText() const;
  // Shows a stored text (CR LF, CR or LF line breaks).
  void SetStoredText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void KeepWithinLimit();

  QString m_accepted;  // the last text within the limit
};

}  // namespace ombrel::agenda
