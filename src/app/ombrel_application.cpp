#include "app/ombrel_application.h"

#include "app/message_box.h"
#include "app/program_identity.h"
#include "app/stand_in_fonts.h"

namespace ombrel::app {

OmbrelApplication::OmbrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationDisplayName(kApplicationTitle);
  RegisterStandInFonts();
}

bool OmbrelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

void ShowException(std::exception_ptr error) {
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("Erreur inconnue");
  }
  ShowMessage(MessageKind::kError, text);
}

}  // namespace ombrel::app
