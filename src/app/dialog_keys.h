#pragma once

class QDialog;
class QKeyEvent;

namespace ombrel::app {

// The key preview of the agenda's dialogs: Enter (either key) closes dialog
// with OK (QDialog::Accepted), Escape with Cancel (Rejected). Answers whether
// the key was one of them; any other key is left to the caller.
bool CloseOnEnterOrEscape(QDialog& dialog, const QKeyEvent& event);

}  // namespace ombrel::app
