#pragma once

#include <string>
#include <vector>

#include "platform/desktop.h"

namespace ombrel::platform {

// A Desktop for tests: keeps its places in memory, records every change as
// "set <path>" or "restore <place>=<picture>,...", and can be told to fail.
class RecordingDesktop : public Desktop {
 public:
  // places: the desktop's places and the user's pictures in them.
  explicit RecordingDesktop(WallpaperPlaces places = {{"main", "/home/user/mine.jpg"}});

  bool Known() const override { return true; }
  std::string Name() const override { return "Bureau de test"; }
  WallpaperPlaces Wallpaper() const override;
  void SetWallpaper(const std::string& path) override;
  void RestoreWallpaper(const WallpaperPlaces& places) override;

  // Every later call throws DesktopError(message); an empty message heals.
  void FailWith(std::string message) { m_failure = std::move(message); }
  const std::vector<std::string>& calls() const { return m_calls; }
  const WallpaperPlaces& places() const { return m_places; }

 private:
  void ThrowWhenFailing() const;

  WallpaperPlaces m_places;
  std::vector<std::string> m_calls;
  std::string m_failure;
};

}  // namespace ombrel::platform
