/*
 * Stands in for the desktop in memory, copying places into results and recording each change. An
 * armed failure makes every call throw before anything is recorded or changed.
 */
#include "platform/recording_desktop.h"

namespace ombrel::platform {

RecordingDesktop::RecordingDesktop(WallpaperPlaces places) : m_places(std::move(places)) {}

// Checked first in each call, so a failing call leaves calls() and places() as they were.
void RecordingDesktop::ThrowWhenFailing() const {
  if (!m_failure.empty()) throw DesktopError(m_failure);
}

WallpaperPlaces RecordingDesktop::Wallpaper() const {
  ThrowWhenFailing();
  return m_places;
}

void RecordingDesktop::SetWallpaper(const std::string& path) {
  ThrowWhenFailing();
  m_calls.push_back("set " + path);
  // Sets the same picture in every place.
  for (WallpaperPlace& place : m_places) place.picture = path;
}

void RecordingDesktop::RestoreWallpaper(const WallpaperPlaces& places) {
  ThrowWhenFailing();
  std::string call = "restore ";
  for (const WallpaperPlace& given : places) {
    // "restore " has 8 characters, so the comma comes only from the second entry on, e.g. "restore
    // main=a,side=b".
    if (call.size() > 8) call += ",";
    call += given.place + "=" + given.picture;
    for (WallpaperPlace& place : m_places) {
      // A given place the desktop does not have is recorded in the call but not added to m_places.
      if (place.place == given.place) place.picture = given.picture;
    }
  }
  m_calls.push_back(call);
}

}  // namespace ombrel::platform
