/*
 * Builds and runs the "Image de fond" section: four exclusive source radios, the file and folder
 * fields, the folder's change and order choices, the colour swatch and a preview. Fill sets the
 * controls from the settings and then runs the checked source's handler itself, because setChecked
 * emits no click. From then on the handlers write the image, the folder, the colour and the
 * selection order into the settings at once, and each ends in PreviewImage, which redraws the
 * preview and, unless the dialog is being filled, the main window's background. Apply itself only
 * stores the colour, the source mode and the selection order.
 */
#include "agenda/options_background.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "agenda/colour_swatch.h"
#include "agenda/file_name_edit.h"
#include "agenda/options_controls.h"
#include "agenda/preferences_host.h"
#include "app/colour_value.h"
#include "app/message_box.h"
#include "app/settings.h"

namespace ombrel::agenda {
namespace {

// Values of "Mode changement image" as Fill reads them and Apply writes them: -2 no image, -1 the
// desktop image, and for a file or a folder the index 0 to 4 of the checked change choice.
constexpr int kNoImage = -2;
constexpr int kDesktopImage = -1;
constexpr int kChangeNever = 0;
constexpr int kChangeAtOpening = 1;
// Hint shared by the two fixed sources, the desktop image and the image file.
const QString kFixedHint = QStringLiteral("Votre illustration sera fixe");

struct ChangeChoice {
  const char* name;
  const char* caption;
};
// The change choices in order: the index is the radio's id in its button group, its slot in
// m_rbImageChg and the stored mode, so "chaque semaine" is 3.
constexpr ChangeChoice kChangeChoices[5] = {{"rbImageChgNever", "jamais"},
                                            {"rbImageChgOpen", "à l'ouverture"},
                                            {"rbImageChgDay", "chaque jour"},
                                            {"rbImageChgWeek", "chaque semaine"},
                                            {"rbImageChgMonth", "chaque mois"}};

// Keeps a control's place in its layout while it is hidden, so that the
// section's open height fits every source's controls.
template <class Widget>
Widget* KeepingItsPlace(Widget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
  return widget;
}

}  // namespace

// Filter of the file picker behind the image field.
const QString TBackgroundSection::kImageFilter = QStringLiteral("Fichiers images (*.jpg *.jpeg *.bmp)");

TBackgroundSection::TBackgroundSection(OptionsContext& context, QWidget* parent)
    : TOptionsSection(context, QStringLiteral("panImage"), QStringLiteral("Image de fond"), kTag, parent) {
  BuildControls();
  PlaceControls();

  // buttonClicked fires on the user's clicks only, never on setChecked, which is why Fill calls
  // OnImageRadio itself.
  connect(m_sources, &QButtonGroup::buttonClicked, this, &TBackgroundSection::OnImageRadio);
  connect(m_fnImage, &TFileNameEdit::chosen, this, &TBackgroundSection::OnFileChosen);
  connect(m_fnImageDossier, &TFileNameEdit::chosen, this, &TBackgroundSection::OnFolderChanged);
  // The init button rescans the folder just as a newly chosen folder does.
  connect(m_btnImageInit, &QPushButton::clicked, this, &TBackgroundSection::OnFolderChanged);
  connect(m_btnImageSuivante, &QToolButton::clicked, this, &TBackgroundSection::OnNextImage);
  // The selection order reaches the settings as soon as it is clicked; Apply writes it again from
  // the radios.
  connect(m_rbImageSelAlpha, &QRadioButton::clicked, this,
          [this] { this->context().settings.modeSelectionImage = 0; });
  connect(m_rbImageSelRandom, &QRadioButton::clicked, this,
          [this] { this->context().settings.modeSelectionImage = 1; });
  connect(m_csImageFond, &TColourSwatch::chosen, this, &TBackgroundSection::OnColourChosen);
}

void TBackgroundSection::BuildControls() {
  m_rbImageAucune = NamedRadioButton(QStringLiteral("rbImageAucune"), QStringLiteral("Aucune image"),
                                     QStringLiteral("Le fond du calendrier sera de couleur unie"));
  m_rbImageBureau =
      NamedRadioButton(QStringLiteral("rbImageBureau"), QStringLiteral("Image du bureau"), kFixedHint);
  m_rbImageFichier =
      NamedRadioButton(QStringLiteral("rbImageFichier"), QStringLiteral("Fichier image"), kFixedHint);
  m_rbImageDossier = NamedRadioButton(
      QStringLiteral("rbImageDossier"), QStringLiteral("Dossier d'images"),
      QStringLiteral("Votre illustration changera automatiquement à partir de la liste d'images fournie"));
  // One group for the four sources makes them exclusive and tells OnImageRadio which one was
  // clicked.
  m_sources = new QButtonGroup(this);
  for (QRadioButton* radio : {m_rbImageAucune, m_rbImageBureau, m_rbImageFichier, m_rbImageDossier})
    m_sources->addButton(radio);

  m_fnImage = KeepingItsPlace(new TFileNameEdit(context().pickers, TFileNameEdit::Kind::kFile,
                                                QStringLiteral("fnImage"), kImageFilter));
  m_fnImage->edit()->setPlaceholderText(QStringLiteral(
      "Sélectionnez l'image que vous souhaitez avoir en fond en cliquant sur le bouton de droite"));
  m_fnImageDossier = KeepingItsPlace(
      new TFileNameEdit(context().pickers, TFileNameEdit::Kind::kFolder, QStringLiteral("fnImageDossier")));
  m_fnImageDossier->edit()->setPlaceholderText(
      QStringLiteral("Sélectionnez de dossier dans lequel seront puisées les images qui seront affichées "
                     "alternativement"));

  m_gbChangement = KeepingItsPlace(
      NamedGroupBox(QStringLiteral("gbChangement"), QStringLiteral("Changement automatique")));
  // The change radios get their own group, with ids 0 to 4, apart from the sources.
  auto* changes = new QButtonGroup(m_gbChangement);
  auto* changeLayout = new QVBoxLayout(m_gbChangement);
  for (int choice = 0; choice < 5; ++choice) {
    m_rbImageChg[choice] = NamedRadioButton(QString::fromLatin1(kChangeChoices[choice].name),
                                            QString::fromUtf8(kChangeChoices[choice].caption));
    changes->addButton(m_rbImageChg[choice], choice);
    changeLayout->addWidget(m_rbImageChg[choice]);
  }
  m_gbSelection =
      KeepingItsPlace(NamedGroupBox(QStringLiteral("gbSelection"), QStringLiteral("Sélection de l'image")));
  m_rbImageSelAlpha = NamedRadioButton(QStringLiteral("rbImageSelAlpha"), QStringLiteral("alphabétique"));
  m_rbImageSelRandom = NamedRadioButton(QStringLiteral("rbImageSelRandom"), QStringLiteral("aléatoire"));
  auto* selectionLayout = new QVBoxLayout(m_gbSelection);
  selectionLayout->addWidget(m_rbImageSelAlpha);
  selectionLayout->addWidget(m_rbImageSelRandom);
  selectionLayout->addStretch(1);
  m_rbImageChg[kChangeAtOpening]->setChecked(true);  // until a setting says otherwise
  m_rbImageSelAlpha->setChecked(true);

  m_btnImageInit = KeepingItsPlace(new QPushButton(QStringLiteral("Initialiser la liste")));
  m_btnImageInit->setObjectName(QStringLiteral("btnImageInit"));
  m_btnImageInit->setToolTip(QStringLiteral("Revenir au début de la sélection"));
  // Not an auto-default button, so Enter in the dialog does not press it after it has had focus.
  m_btnImageInit->setAutoDefault(false);
  m_btnImageSuivante = KeepingItsPlace(new QToolButton);
  m_btnImageSuivante->setObjectName(QStringLiteral("btnImageSuivante"));
  m_btnImageSuivante->setArrowType(Qt::RightArrow);
  m_btnImageSuivante->setToolTip(QStringLiteral("Passer à l'image suivante dans la sélection"));

  m_csImageFond = new TColourSwatch(context().pickers, QStringLiteral("csImageFond"),
                                    QStringLiteral("Couleur de fond unie"));
  m_picImage = KeepingItsPlace(new QLabel);
  m_picImage->setObjectName(QStringLiteral("picImage"));
  // The preview keeps one size whatever the image; PreviewImage scales each picture to fit inside
  // it.
  m_picImage->setFixedSize(kPreviewWidth, kPreviewHeight);
  m_picImage->setAlignment(Qt::AlignCenter);
  // Fills its background with the palette's Window colour, which PreviewImage sets to the
  // background colour, so the colour shows around a picture that does not fill the box.
  m_picImage->setAutoFillBackground(true);
  m_lbImage = KeepingItsPlace(new QLabel);
  m_lbImage->setObjectName(QStringLiteral("lbImage"));
  m_lbImage->setAlignment(Qt::AlignHCenter);
  m_lbImage->setFixedWidth(kPreviewWidth);
}

// The sources on the left, each field beside its source, the folder's
// choices under them; the colour and the preview at the bottom left.
void TBackgroundSection::PlaceControls() {
  auto* groups = new QHBoxLayout;
  groups->addWidget(m_gbChangement, 1);
  groups->addWidget(m_gbSelection, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_btnImageInit);
  buttons->addWidget(m_btnImageSuivante);
  buttons->addStretch(1);
  auto* folder = new QVBoxLayout;
  folder->addLayout(groups);
  folder->addLayout(buttons);
  folder->addStretch(1);
  auto* preview = new QVBoxLayout;
  preview->addWidget(m_csImageFond);
  preview->addSpacing(6);
  preview->addWidget(m_picImage);
  preview->addWidget(m_lbImage);
  preview->addStretch(1);

  // Column 1 takes the spare width, so the fields and the folder's groups stretch while the source
  // radios keep theirs.
  auto* layout = new QGridLayout(body());
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setColumnStretch(1, 1);
  layout->addWidget(m_rbImageAucune, 0, 0);
  layout->addWidget(m_rbImageBureau, 1, 0);
  layout->addWidget(m_rbImageFichier, 2, 0);
  layout->addWidget(m_fnImage, 2, 1);
  layout->addWidget(m_rbImageDossier, 3, 0);
  layout->addWidget(m_fnImageDossier, 3, 1);
  layout->addLayout(preview, 4, 0);
  layout->addLayout(folder, 4, 1);
}

void TBackgroundSection::Fill() {
  const app::Settings& s = context().settings;
  m_csImageFond->setValue(s.couleurArrierePlan);
  (s.modeSelectionImage == 1 ? m_rbImageSelRandom : m_rbImageSelAlpha)->setChecked(true);
  m_fnImage->setText(s.image);
  m_fnImageDossier->setText(s.dossierImages);
  // Example: mode 3 checks the folder source and "chaque semaine"; 0 and any value outside -2 to 4
  // check the file source.
  const int mode = s.modeChangementImage;
  if (mode == kNoImage) {
    m_rbImageAucune->setChecked(true);
  } else if (mode == kDesktopImage) {
    m_rbImageBureau->setChecked(true);
  } else if (mode >= 1 && mode <= 4) {
    m_rbImageDossier->setChecked(true);
    m_rbImageChg[mode]->setChecked(true);
  } else {
    m_rbImageFichier->setChecked(true);
  }
  // Every branch above checks a source, so a button is checked here; its handler shows that
  // source's controls and fills the preview, and while the being-filled mark is set it neither
  // scans the folder nor changes the main window.
  OnImageRadio(m_sources->checkedButton());
}

void TBackgroundSection::Apply(bool) {
  app::Settings& s = context().settings;
  s.couleurArrierePlan = m_csImageFond->value();
  if (m_rbImageAucune->isChecked()) {
    s.modeChangementImage = kNoImage;
  } else if (m_rbImageBureau->isChecked()) {
    s.modeChangementImage = kDesktopImage;
  } else {
    // File or folder: the checked change choice is stored, starting from "jamais" should none be
    // checked. With the file source OnImageRadio has checked "jamais", giving 0; a folder with
    // "chaque mois" gives 4. The image path and the folder are not written here, their handlers
    // already did.
    s.modeChangementImage = kChangeNever;
    for (int choice = 0; choice < 5; ++choice)
      if (m_rbImageChg[choice]->isChecked()) s.modeChangementImage = choice;
  }
  s.modeSelectionImage = m_rbImageSelRandom->isChecked() ? 1 : 0;
}

// The source, the file and the folder are left as they are.
void TBackgroundSection::Reset() {
  m_rbImageChg[kChangeAtOpening]->setChecked(true);
  m_rbImageSelAlpha->setChecked(true);
  m_csImageFond->setValue(0x00000000);  // black
  // Writes the black colour into the settings and previews it now, while the two radios reach the
  // settings only on Apply.
  OnColourChosen();
}

void TBackgroundSection::ShowSourceControls() {
  // Hidden controls keep their places, so the section does not move when the source changes.
  m_fnImage->setVisible(m_rbImageFichier->isChecked());
  const bool folder = m_rbImageDossier->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{m_fnImageDossier, m_gbChangement, m_gbSelection,
                                                          m_btnImageInit, m_btnImageSuivante})
    control->setVisible(folder);
}

void TBackgroundSection::OnImageRadio(QAbstractButton* radio) {
  ShowSourceControls();
  app::Settings& s = context().settings;
  // The file source checks "jamais" so that Apply stores mode 0, then takes the field's path if it
  // names a file.
  if (radio == m_rbImageFichier) {
    m_rbImageChg[kChangeNever]->setChecked(true);
    OnFileChosen();
  } else if (radio == m_rbImageDossier) {
    OnFolderChanged();
  } else if (radio == m_rbImageBureau) {
    // An empty answer leaves the previous image in the settings.
    const QString wallpaper = context().host.UserWallpaper();
    if (!wallpaper.isEmpty()) s.image = wallpaper;
    PreviewImage();
  } else if (radio == m_rbImageAucune) {
    // With no image the preview is hidden and only the swatch's colour remains.
    s.image.clear();
    s.couleurArrierePlan = m_csImageFond->value();
    PreviewImage();
  }
}

void TBackgroundSection::OnFileChosen() {
  const QString path = m_fnImage->text();
  // A path that is not an existing file leaves the settings' image unchanged, and the preview
  // keeps showing that image.
  if (QFileInfo(path).isFile()) context().settings.image = path;
  PreviewImage();
}

// The folder field, and "Initialiser la liste": the image list is made
// again from the folder and its first image shown.
void TBackgroundSection::OnFolderChanged() {
  // The folder is stored even while filling; the rescan and the move to its first image happen
  // only outside filling and when the scan reports success, otherwise the current image stays.
  context().settings.dossierImages = m_fnImageDossier->text();
  if (!context().filling && context().host.ScanImageFolder()) context().host.TakeNextImage();
  PreviewImage();
}

void TBackgroundSection::OnNextImage() {
  // The host moves to the next image of its list, which the preview then shows.
  context().host.TakeNextImage();
  PreviewImage();
}

void TBackgroundSection::OnColourChosen() {
  // The colour reaches the settings at once, before any Apply.
  context().settings.couleurArrierePlan = m_csImageFond->value();
  PreviewImage();
}

// The image "Image" with its file name, over "Couleur arrière-plan"; both
// hidden when the file is missing or does not load. The main window's
// background follows, except while the dialog is being filled.
void TBackgroundSection::PreviewImage() {
  const app::Settings& s = context().settings;
  QPalette palette = m_picImage->palette();
  // The Window colour fills the box behind the picture, since auto-fill is on.
  palette.setColor(QPalette::Window, app::ToQColor(s.couleurArrierePlan));
  m_picImage->setPalette(palette);
  QImage picture;
  // A missing file or an image that fails to read leaves picture null.
  if (!s.image.isEmpty() && QFileInfo(s.image).isFile()) picture = QImageReader(s.image).read();
  if (picture.isNull()) {
    m_picImage->hide();
    m_lbImage->hide();
    m_picImage->clear();
    m_lbImage->clear();
  } else {
    // Scaled to fit inside 160×110 with its proportions kept: a 1600×900 image takes the smaller
    // factor of 160/1600 and 110/900, 0.1, and becomes 160×90.
    m_picImage->setPixmap(QPixmap::fromImage(
        picture.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_lbImage->setText(QFileInfo(s.image).fileName());
    m_picImage->show();
    m_lbImage->show();
  }
  // The main window's background is applied from the settings on every redraw outside filling, so
  // each handler's change shows there at once.
  if (!context().filling) context().host.ApplyBackground();
}

}  // namespace ombrel::agenda
