#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel::app {
struct Settings;
}

namespace ombrel::mainwindow {

// The background images taken in turn from the folder "Dossier images".
// The queue "Liste numeros images" holds the names (without folder) not
// shown yet, each followed by ";"; "Image" holds the full path of the image
// in use and "Jour dernier changement" the day it was taken. Works on the
// settings object it is given; the changes reach the registry at the next
// save of the settings.
class ImageRotation {
 public:
  // A whole number from 1 to count, for the random order.
  using Random = std::function<int(int count)>;

  // random: the standard generator (seeded at start-up) unless given.
  explicit ImageRotation(app::Settings& settings, Random random = {});

  // The folder's images: the files matching *.jpg, then *.jpeg, then *.bmp
  // without regard to case (hidden ones too), sorted without regard to case
  // in the user's locale. Names holding ";" cannot be kept in the queue and
  // are left out.
  static QStringList FolderImages(const QString& folder);

  // Rebuilds the queue from the folder. When the folder holds no image the
  // queue stays empty and the warning "Le dossier : <folder>\n\rne contient
  // aucune image utilisable" is shown. Answers whether the queue has names.
  bool ScanImageFolder();

  // Takes the next image into "Image" when forced, or when "Mode
  // changement image" says it is time: 1 at every call, 2 only during the
  // program's start (programStart), 3 when 7 days or more passed since
  // "Jour dernier changement", 4 in another month. Never for modes 0 and
  // below. An empty queue is filled again from the folder first, so every
  // image is shown once before any repeats. "Mode sélection image" 0 takes
  // the first name, 1 a random one, any other value none. Answers whether
  // "Image" changed.
  bool RotateBackground(bool forced, bool programStart = false);

 private:
  bool TimeToChange(bool programStart) const;

  app::Settings& m_settings;
  Random m_random;
};

}  // namespace ombrel::mainwindow
