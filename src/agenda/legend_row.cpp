/*
 * Builds one legend row's four controls, puts them in columns 0 to 3 of the caller's grid row, and
 * keeps the play button's visibility in step with whether the sound path names an existing file.
 * The constructor wires the sound edit's text changes and the play button's clicks, and setSound
 * re-checks visibility itself. Playing is left to whoever handles playRequested, which receives
 * the current path.
 */
#include "agenda/legend_row.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

#include "agenda/file_name_edit.h"
#include "app/colour_value.h"

namespace ombrel::agenda {

const QString TLegendRow::kSoundFilter = QStringLiteral("Fichiers son (*.wav)");

TLegendRow::TLegendRow(PickerDialogs& pickers, int number, app::ColourValue colour, QGridLayout& grid,
                       int row, QObject* parent)
    : QObject(parent) {
  // The number suffixes every object name, so legend 3 gives shLegende3, edLegendeLib3,
  // edLegendeSon3 and btnPlay3.
  const QString n = QString::number(number);
  m_swatch = new QFrame;
  m_swatch->setObjectName(QStringLiteral("shLegende") + n);
  m_swatch->setFixedSize(18, 18);
  m_swatch->setStyleSheet(
      QStringLiteral("QFrame { background-color: %1; border: 1px solid #808080; border-radius: 3px; }")
          .arg(app::ToQColor(colour).name()));
  m_label = new QLineEdit;
  m_label->setObjectName(QStringLiteral("edLegendeLib") + n);
  m_sound = new TFileNameEdit(pickers, TFileNameEdit::Kind::kFile, QStringLiteral("edLegendeSon") + n,
                              kSoundFilter);
  m_play = new QToolButton;
  m_play->setObjectName(QStringLiteral("btnPlay") + n);
  m_play->setArrowType(Qt::RightArrow);
  // A new row's sound path is empty, so the button starts hidden until ShowPlayButton finds a
  // file.
  m_play->hide();

  grid.addWidget(m_swatch, row, 0);
  grid.addWidget(m_label, row, 1);
  grid.addWidget(m_sound, row, 2);
  grid.addWidget(m_play, row, 3);

  // Every text change re-checks the file, so typing or picking a path shows or hides the button at
  // once.
  connect(m_sound, &TFileNameEdit::textChanged, this, &TLegendRow::ShowPlayButton);
  // sound() is read at click time, so the signal carries the path as it is then.
  connect(m_play, &QToolButton::clicked, this, [this] { emit playRequested(sound()); });
}

QString TLegendRow::label() const {
  return m_label->text();
}

void TLegendRow::setLabel(const QString& label) {
  m_label->setText(label);
}

QString TLegendRow::sound() const {
  return m_sound->text();
}

void TLegendRow::setSound(const QString& path) {
  m_sound->setText(path);
  ShowPlayButton();  // also when the text stays the same but the file came or went
}

void TLegendRow::ShowPlayButton() {
  // isFile is false for an empty path, a folder or a missing file, so only an existing regular
  // file shows the button.
  m_play->setVisible(QFileInfo(sound()).isFile());
}

}  // namespace ombrel::agenda
