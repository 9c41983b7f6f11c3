#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ombrel::agenda {

class PickerDialogs;

// A file or folder name field with a button on its right that chooses one
// in a file dialog opened in the user's documents folder. textChanged
// follows every change of the text; chosen() says the user settled on a
// name: picked in the dialog, or typed and left.
class TFileNameEdit : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { kFile, kFolder };

  // pickers must outlive the field; filter is a Qt name filter (files only).
  TFileNameEdit(PickerDialogs& pickers, Kind kind, const QString& name, const QString& filter = {},
                QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QLineEdit* edit() const { return m_edit; }
  QToolButton* browseButton() const { return m_browse; }

  // What the button does.
  void Browse();

 signals:
  void textChanged(const QString& text);
  void chosen();

 private:
  PickerDialogs& m_pickers;
  Kind m_kind;
  QString m_filter;
  QString m_settled;  // the text when the user last settled on a name
  QLineEdit* m_edit = nullptr;
  QToolButton* m_browse = nullptr;
};

}  // namespace ombrel::agenda
