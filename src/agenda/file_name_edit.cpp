/*
 * Builds a line edit with a browse button beside it and merges typed and picked names into one
 * chosen() signal. m_settled holds the text last settled on, whether typed and left, picked, or
 * loaded by setText, so leaving the field without a change emits nothing. textChanged is relayed
 * from the line edit on every change.
 */
#include "agenda/file_name_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "agenda/picker_dialogs.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda {

TFileNameEdit::TFileNameEdit(PickerDialogs& pickers, Kind kind, const QString& name, const QString& filter,
                             QWidget* parent)
    : QWidget(parent), m_pickers(pickers), m_kind(kind), m_filter(filter) {
  setObjectName(name);
  m_edit = new QLineEdit;
  m_browse = new QToolButton;
  m_browse->setObjectName(QStringLiteral("btnParcourir"));
  m_browse->setText(QStringLiteral("..."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_edit, 1);
  layout->addWidget(m_browse);
  connect(m_edit, &QLineEdit::textChanged, this, &TFileNameEdit::textChanged);
  // editingFinished fires on each Return or focus loss; the m_settled check keeps a name the user
  // left unchanged from emitting chosen() again.
  connect(m_edit, &QLineEdit::editingFinished, this, [this] {
    if (m_edit->text() == m_settled) return;
    m_settled = m_edit->text();
    emit chosen();
  });
  connect(m_browse, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

QString TFileNameEdit::text() const {
  return m_edit->text();
}

void TFileNameEdit::setText(const QString& text) {
  // Recording the loaded text as settled means a later focus loss without edits emits no chosen().
  m_settled = text;
  m_edit->setText(text);
}

void TFileNameEdit::Browse() {
  const QString documents = platform::Folders::User().Documents();
  const std::optional<QString> path = m_kind == Kind::kFile
                                          ? m_pickers.ChooseFile(m_filter, documents, window())
                                          : m_pickers.ChooseFolder(documents, window());
  // A cancelled dialog answers nothing and leaves the text and m_settled as they were.
  if (!path) return;
  m_settled = *path;
  m_edit->setText(*path);
  emit chosen();
}

}  // namespace ombrel::agenda
