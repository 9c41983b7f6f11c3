#include "app/scripted_file_dialogs.h"

namespace ombrel::app {

std::optional<QString> ScriptedFileDialogs::Ask(const FileDialogRequest& request) {
  m_requests.append(request);
  if (m_answers.empty()) return std::nullopt;
  // Built in place from the front answer (a moved-from optional made the
  // optimiser's uninitialised-use warning fire in the release build).
  std::optional<QString> answer;
  if (m_answers.front().has_value()) answer.emplace(std::move(*m_answers.front()));
  m_answers.pop_front();
  return answer;
}

}  // namespace ombrel::app
