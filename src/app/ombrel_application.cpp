#include "app/ombrel_application.h"

#include <QHelpEvent>
#include <QLibraryInfo>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>

#include "app/message_box.h"
#include "app/stand_in_fonts.h"
#include "app/write_failure_message.h"

namespace ombrel::app {

OmbrelApplication::OmbrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No application display name: Qt would append it to every dialog's
  // caption on X11 ("Préférences — Calendrier Ombrel"); each window carries
  // its own title, the main window "Calendrier Ombrel".
  RegisterStandInFonts();
  // The agenda speaks French whatever the machine's language: Qt's own
  // dialogs and buttons (file and colour dialogs, Oui/Non) too.
  auto* qtTexts = new QTranslator(this);
  if (qtTexts->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(qtTexts);
}

bool OmbrelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (event->type() == QEvent::ToolTip && ShowHint(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

bool OmbrelApplication::ShowHint(QObject* receiver, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (m_hintDurationMs <= 0 || widget == nullptr || widget->toolTip().isEmpty() ||
      widget->toolTipDuration() >= 0) {
    return false;
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), m_hintDurationMs);
  return true;
}

void ShowException(std::exception_ptr error) {
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const engine::EngineWriteError& e) {
    // A write the agenda did not expect to fail: say so in the user's words.
    text = WriteFailureMessage(QStringLiteral("La dernière modification n'a pas été enregistrée"), e.cause());
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("Erreur inconnue");
  }
  ShowMessage(MessageKind::kError, text);
}

}  // namespace ombrel::app
