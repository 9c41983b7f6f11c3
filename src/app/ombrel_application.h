#pragma once

#include <QApplication>
#include <exception>

namespace ombrel::app {

// The application object of the agenda and of the repair utility. Its
// default error handler: an exception that no command caught, thrown from
// any event handler, is shown in an error box and the program goes on.
class OmbrelApplication : public QApplication {
 public:
  OmbrelApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Hints (tool tips) of every widget stay visible durationMs milliseconds
  // unless the widget sets its own duration; 0 gives the platform's default.
  void SetHintDuration(int durationMs) { m_hintDurationMs = durationMs; }

 private:
  bool ShowHint(QObject* receiver, QEvent* event);

  int m_hintDurationMs = 0;
};

// Shows the exception the way the default error handler does.
void ShowException(std::exception_ptr error);

}  // namespace ombrel::app
