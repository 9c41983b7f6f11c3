#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ombrel::app {

enum class MessageKind { kInformation, kWarning, kConfirmation, kError };

// Shows a modal message box titled with the application's title and answers
// the button pressed. Every message box of the agenda and of the repair
// utility goes through here. The text keeps its exact characters; only the
// display turns "\n\r", "\r\n" and "\r" into line breaks. defaultButton
// NoButton means the first of OK, Yes, No, Cancel present in buttons.
//
// Test mode: when the environment variable OMBREL_TEST_MESSAGES names a file,
// no box is shown; one line "<kind>\t<text>" is appended to that file (kind
// is information, warning, confirmation or error; each line break of the text
// written as the two characters \n) and the default button is the answer.
QMessageBox::StandardButton ShowMessage(MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                        QWidget* parent = nullptr);

// The text as displayed: every "\n\r", "\r\n", "\r" or "\n" is one "\n".
QString DisplayedText(const QString& text);

}  // namespace ombrel::app
