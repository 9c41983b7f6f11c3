#pragma once

#include <QList>
#include <deque>

#include "app/file_dialogs.h"

namespace ombrel::app {

// Test double: answers the dialogs in the order the answers were queued
// (nothing = cancelled) and keeps every request. A dialog asked with no
// answer left is cancelled.
class ScriptedFileDialogs : public FileDialogs {
 public:
  void Answer(std::optional<QString> answer) { m_answers.push_back(std::move(answer)); }

  std::optional<QString> Ask(const FileDialogRequest& request) override;

  const QList<FileDialogRequest>& requests() const { return m_requests; }

 private:
  std::deque<std::optional<QString>> m_answers;
  QList<FileDialogRequest> m_requests;
};

}  // namespace ombrel::app
