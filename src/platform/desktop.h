#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ombrel::platform {

// One place where the desktop keeps a wallpaper picture (a settings key, a
// Plasma desktop, an Xfce monitor and workspace) and the picture it names
// there: a local file path, or the desktop's own URI when the picture is
// not a local file. An empty picture means none.
struct WallpaperPlace {
  std::string place;
  std::string picture;

  friend bool operator==(const WallpaperPlace&, const WallpaperPlace&) = default;
};
using WallpaperPlaces = std::vector<WallpaperPlace>;

// Raised when the desktop cannot be read or refuses a new wallpaper; what()
// is a French sentence for the user.
class DesktopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The wallpaper of the user's running desktop. Each desktop family keeps
// its wallpaper in its own settings and takes whatever it is given; the
// agenda remembers the user's own pictures itself (see UserWallpaper).
class Desktop {
 public:
  virtual ~Desktop() = default;

  // False for a desktop the agenda does not know: it reads no wallpaper
  // and sets none.
  virtual bool Known() const = 0;
  // The desktop family as the user calls it ("GNOME", "KDE Plasma", ...).
  virtual std::string Name() const = 0;
  // Every place's picture, in a stable order; the first place is the main
  // one. Throws DesktopError when the desktop cannot be read.
  virtual WallpaperPlaces Wallpaper() const = 0;
  // Shows the picture file at path in every place. Throws DesktopError.
  virtual void SetWallpaper(const std::string& path) = 0;
  // Puts each given place's picture back; places the desktop no longer has
  // are skipped. Throws DesktopError.
  virtual void RestoreWallpaper(const WallpaperPlaces& places) = 0;
};

// The desktop the agenda does not know: no places, and setting does nothing.
class UnknownDesktop : public Desktop {
 public:
  explicit UnknownDesktop(std::string name) : name_(std::move(name)) {}
  bool Known() const override { return false; }
  std::string Name() const override { return name_; }
  WallpaperPlaces Wallpaper() const override { return {}; }
  void SetWallpaper(const std::string&) override {}
  void RestoreWallpaper(const WallpaperPlaces&) override {}

 private:
  std::string name_;  // what XDG_CURRENT_DESKTOP said, possibly empty
};

}  // namespace ombrel::platform
