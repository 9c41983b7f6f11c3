/*
 * Wraps Qt's default-printer lookup into a ready high-resolution QPrinter.
 */
#include "app/printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace ombrel::app {

std::unique_ptr<QPrinter> SystemPrinters::DefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // With no default printer configured, the caller gets nullptr.
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

}  // namespace ombrel::app
