#include "app/scripted_file_dialogs.h"

namespace ombrel::app {

std::optional<QString> ScriptedFileDialogs::Ask(const FileDialogRequest& request) {
  m_requests.append(request);
  if (m_answers.empty()) return std::nullopt;
  std::optional<QString> answer = std::move(m_answers.front());
  m_answers.pop_front();
  return answer;
}

}  // namespace ombrel::app
