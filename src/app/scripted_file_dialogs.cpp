#include "app/scripted_file_dialogs.h"

namespace ombrel::app {

std::optional<QString> ScriptedFileDialogs::Ask(const FileDialogRequest& request) {
  m_requests.append(request);
  if (m_answers.empty()) return std::nullopt;
  // The answer is read out as a plain QString: moving the optional out made
  // GCC's optimiser warn about an uninitialised QString in release builds.
  const bool answered = m_answers.front().has_value();
  const QString answer = answered ? *m_answers.front() : QString();
  m_answers.pop_front();
  if (!answered) return std::nullopt;
  return answer;
}

}  // namespace ombrel::app
