/*
 * Shows every message box of the program, or writes a log line instead when a test file is named
 * in the environment. KindName and KindIcon map each message kind to a log word and a box icon.
 * DefaultOf picks the button that is the default in the box and the answer in test mode.
 * DisplayedText normalises line breaks for both the box text and the log line.
 */
#include "app/message_box.h"

#include <QFile>

#include "app/program_identity.h"

namespace ombrel::app {
namespace {

QString KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::kInformation:
      return QStringLiteral("information");
    case MessageKind::kWarning:
      return QStringLiteral("warning");
    case MessageKind::kConfirmation:
      return QStringLiteral("confirmation");
    case MessageKind::kError:
      break;
  }
  // kError and any value outside the enum both end here, so the fallback is "error".
  return QStringLiteral("error");
}

QMessageBox::Icon KindIcon(MessageKind kind) {
  switch (kind) {
    case MessageKind::kInformation:
      return QMessageBox::Information;
    case MessageKind::kWarning:
      return QMessageBox::Warning;
    case MessageKind::kConfirmation:
      return QMessageBox::Question;
    case MessageKind::kError:
      break;
  }
  return QMessageBox::Critical;
}

QMessageBox::StandardButton DefaultOf(QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) {
  // An explicit default is returned unchanged, even if it is not among buttons.
  if (defaultButton != QMessageBox::NoButton) return defaultButton;
  for (auto candidate : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
    if (buttons.testFlag(candidate)) return candidate;
  }
  // Reached when buttons holds none of the four, and then Ok is answered even though it is absent.
  return QMessageBox::Ok;
}

}  // namespace

// Each break is written as one '\n', and its partner character is skipped right after it. So
// "a\r\nb" and "a\n\rb" both give "a\nb", while "a\n\nb" keeps two breaks because the partner of
// '\n' is '\r'.
QString DisplayedText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r') {
      out += c;
      continue;
    }
    out += u'\n';
    const QChar pair = c == u'\n' ? u'\r' : u'\n';
    if (i + 1 < text.size() && text[i + 1] == pair) ++i;
  }
  return out;
}

QMessageBox::StandardButton ShowMessage(MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, QWidget* parent) {
  const QMessageBox::StandardButton answer = DefaultOf(buttons, defaultButton);
  // The answer is computed before this check so that test mode and the real box agree on the
  // default.
  const QString logPath = qEnvironmentVariable("OMBREL_TEST_MESSAGES");
  if (!logPath.isEmpty()) {
    QFile log(logPath);
    // If the log cannot be opened, nothing is written, but the box is still skipped and the
    // default is still answered.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
      const QString line =
          KindName(kind) + u'\t' + DisplayedText(text).replace(u'\n', QStringLiteral("\\n")) + u'\n';
      log.write(line.toUtf8());
    }
    return answer;
  }
  QMessageBox box(KindIcon(kind), kApplicationTitle, DisplayedText(text), buttons, parent);
  box.setDefaultButton(answer);
  // exec() returns the StandardButton value of the pressed button, which the cast restores.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace ombrel::app
