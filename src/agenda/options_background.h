#pragma once

#include <array>

#include "agenda/options_section.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ombrel::agenda {

class TColourSwatch;
class TFileNameEdit;

// "Image de fond": the source of the picture behind the planning (none, the
// user's desktop wallpaper, one file, or a folder whose images change on a
// schedule, in alphabetical or random order), the plain background colour,
// and a preview of the current image with its file name.
//
// Unlike the other sections, several choices act at once on the settings
// of the run and on the main window's background: the image radios, the
// file and folder fields, the selection order, the next-image button and
// the colour.
class TBackgroundSection : public TOptionsSection {
  Q_OBJECT

 public:
  static constexpr int kTag = 334;
  static constexpr int kPreviewWidth = 160;
  static constexpr int kPreviewHeight = 110;
  static const QString kImageFilter;

  explicit TBackgroundSection(OptionsContext& context, QWidget* parent = nullptr);

  // Ends by running the chosen image radio's click.
  void Fill() override;
  // "Couleur arrière-plan", "Mode changement image" (-2, -1, else the
  // change choice 0 to 4) and "Mode sélection image".
  void Apply(bool withStartupItems) override;
  // "à l'ouverture", "alphabétique" and a black background.
  void Reset() override;

 private:
  void BuildControls();
  void PlaceControls();
  void OnImageRadio(QAbstractButton* radio);
  void ShowSourceControls();
  void OnFileChosen();
  void OnFolderChanged();
  void OnNextImage();
  void OnColourChosen();
  void PreviewImage();

  QButtonGroup* m_sources = nullptr;
  QRadioButton* m_rbImageAucune = nullptr;
  QRadioButton* m_rbImageBureau = nullptr;
  QRadioButton* m_rbImageFichier = nullptr;
  QRadioButton* m_rbImageDossier = nullptr;
  TFileNameEdit* m_fnImage = nullptr;
  TFileNameEdit* m_fnImageDossier = nullptr;
  QGroupBox* m_gbChangement = nullptr;
  std::array<QRadioButton*, 5> m_rbImageChg{};  // by change choice 0 .. 4
  QGroupBox* m_gbSelection = nullptr;
  QRadioButton* m_rbImageSelAlpha = nullptr;
  QRadioButton* m_rbImageSelRandom = nullptr;
  QPushButton* m_btnImageInit = nullptr;
  QToolButton* m_btnImageSuivante = nullptr;
  TColourSwatch* m_csImageFond = nullptr;
  QLabel* m_picImage = nullptr;
  QLabel* m_lbImage = nullptr;
};

}  // namespace ombrel::agenda
