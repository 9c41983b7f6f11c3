#include "app/scripted_file_dialogs.h"

namespace ombrel::app {

std::optional<QString> ScriptedFileDialogs::Ask(const FileDialogRequest& request) {
  m_requests.append(request);
  if (m_answers.empty()) return std::nullopt;
  // The answer is taken as a plain QString: GCC's -O3 sees a moved optional
  // as maybe uninitialized and the Release build stops on it.
  const bool given = m_answers.front().has_value();
  QString answer = given ? std::move(*m_answers.front()) : QString();
  m_answers.pop_front();
  if (!given) return std::nullopt;
  return answer;
}

}  // namespace ombrel::app
