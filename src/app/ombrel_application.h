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
};

// Shows the exception the way the default error handler does.
void ShowException(std::exception_ptr error);

}  // namespace ombrel::app
