#pragma once

#include <memory>

class QPrinter;

namespace ombrel::app {

// The printers of the system. Tests replace them (SetUserPrinters), so
// that no test prints.
class Printers {
 public:
  virtual ~Printers() = default;

  // A printer set to the user's default printer; nullptr when no printer is
  // installed.
  virtual std::unique_ptr<QPrinter> DefaultPrinter() = 0;
};

// The printers CUPS knows, through Qt's print support.
class SystemPrinters : public Printers {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override;
};

}  // namespace ombrel::app
