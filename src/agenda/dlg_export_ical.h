#pragma once

#include <QDialog>
#include <optional>

#include "agenda/ical_files.h"

class QPushButton;
class QRadioButton;

namespace ombrel::agenda {

// "Exporter au format iCalendar": which tasks go into the file, the selected
// date's year (checked first) or every task of the agenda.
class TDlgExportIcal : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgExportIcal(int year, QWidget* parent = nullptr);

  IcalExportScope scope() const;
  QRadioButton* rbAnnee() const { return m_rbAnnee; }
  QRadioButton* rbToutes() const { return m_rbToutes; }
  QPushButton* btnOk() const { return m_btnOk; }

  // Shows the dialog modally; nothing when it is cancelled.
  static std::optional<IcalExportScope> Ask(int year, QWidget* parent);

 private:
  QRadioButton* m_rbAnnee = nullptr;
  QRadioButton* m_rbToutes = nullptr;
  QPushButton* m_btnOk = nullptr;
};

}  // namespace ombrel::agenda
