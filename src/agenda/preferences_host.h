#pragma once

#include <QString>

namespace ombrel::agenda {

// What the preferences dialog asks of the main window while it is open and
// after it closed. The main window implements it; the dialog changes the
// settings of the run and then calls these to show the result.
class PreferencesHost {
 public:
  virtual ~PreferencesHost() = default;

  // Lays the month grid out again and refreshes the planning and the day
  // panel from the settings in memory.
  virtual void LayOutAndRefresh() = 0;
  // Refills the legend panel's labels ("Legende 1" to "Legende 20").
  virtual void RefillLegendLabels() = 0;
  // Redraws the picture behind the grid from "Image" and "Couleur
  // arrière-plan".
  virtual void ApplyBackground() = 0;
  // Rebuilds the image list "Liste numeros images" from "Dossier images".
  // A folder without any image is told to the user with a warning; answers
  // whether the list holds images.
  virtual bool ScanImageFolder() = 0;
  // Takes the next image of the list into "Image" whatever the change
  // schedule (the list is rebuilt first when it is empty).
  virtual void TakeNextImage() = 0;
  // The file of the user's own desktop wallpaper; empty when there is none
  // or the desktop cannot tell.
  virtual QString UserWallpaper() const = 0;
};

}  // namespace ombrel::agenda
