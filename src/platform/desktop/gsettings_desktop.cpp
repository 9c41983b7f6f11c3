/*
 * Reads and writes the wallpaper keys of one GSettings schema through GIO. Each call opens the
 * schema afresh with Open, which throws when the schema is not installed and keeps only the keys
 * the installed schema has. PictureOf and ValueOf convert between file URIs and local paths when
 * the keys hold URIs. Wallpaper returns one place per present key. SetWallpaper and
 * RestoreWallpaper both go through Write, which batches the changes and applies them together.
 */
#include "platform/desktop/gsettings_desktop.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>

namespace ombrel::platform {
namespace {

struct ObjectUnref {
  // These deleters release GLib-owned objects and strings on every path, including when a
  // DesktopError is thrown.
  void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectUnref>;

struct GFreeText {
  void operator()(gchar* text) const { g_free(text); }
};
using Text = std::unique_ptr<gchar, GFreeText>;

// The installed schema and the schema's keys among wanted, in wanted's order.
struct OpenSchema {
  SettingsPtr settings;
  std::vector<std::string> keys;
};

OpenSchema Open(const GSettingsDesktop::Schema& schema) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();  // not owned
  // TRUE makes the lookup search parent schema sources too.
  GSettingsSchema* found = source != nullptr ? g_settings_schema_source_lookup(source, schema.id.c_str(), TRUE)
                                             : nullptr;
  if (found == nullptr) {
    throw DesktopError("Les réglages du fond d'écran de " + schema.desktopName + " (" + schema.id +
                       ") ne sont pas installés.");
  }
  OpenSchema open{SettingsPtr(g_settings_new_full(found, nullptr, nullptr)), {}};
  for (const std::string& key : schema.keys) {
    if (g_settings_schema_has_key(found, key.c_str())) open.keys.push_back(key);
  }
  g_settings_schema_unref(found);
  return open;
}

bool IsUri(const std::string& picture) {
  // Any value containing "://" counts as a URI, so a non-file URI passes through PictureOf and
  // ValueOf unchanged.
  return picture.find("://") != std::string::npos;
}

// A stored value as a picture: a file URI becomes its local path.
std::string PictureOf(const std::string& value, bool uris) {
  if (!uris || !IsUri(value)) return value;
  // g_filename_from_uri fails for non-file URIs, which are then returned as stored.
  Text path(g_filename_from_uri(value.c_str(), nullptr, nullptr));
  return path ? std::string(path.get()) : value;
}

// A picture as the key stores it: a local path becomes a file URI.
std::string ValueOf(const std::string& picture, bool uris) {
  // Empty pictures and URIs are stored as given, so restoring an empty picture writes an empty
  // string.
  if (!uris || picture.empty() || IsUri(picture)) return picture;
  Text uri(g_filename_to_uri(picture.c_str(), nullptr, nullptr));
  if (!uri) throw DesktopError("Le chemin de l'image « " + picture + " » n'est pas valable pour le bureau.");
  return uri.get();
}

}  // namespace

GSettingsDesktop::Schema GSettingsDesktop::Gnome() {
  return {"GNOME", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true};
}

GSettingsDesktop::Schema GSettingsDesktop::Cinnamon() {
  return {"Cinnamon", "org.cinnamon.desktop.background", {"picture-uri"}, true};
}

GSettingsDesktop::Schema GSettingsDesktop::Mate() {
  return {"MATE", "org.mate.background", {"picture-filename"}, false};
}

GSettingsDesktop::GSettingsDesktop(Schema schema) : m_schema(std::move(schema)) {}

WallpaperPlaces GSettingsDesktop::Wallpaper() const {
  const OpenSchema open = Open(m_schema);
  WallpaperPlaces places;
  for (const std::string& key : open.keys) {
    Text value(g_settings_get_string(open.settings.get(), key.c_str()));
    places.push_back({key, PictureOf(value.get(), m_schema.keysHoldUris)});
  }
  return places;
}

void GSettingsDesktop::SetWallpaper(const std::string& path) {
  WallpaperPlaces places;
  // Every schema key is listed, present or not; Write skips those the installed schema lacks.
  for (const std::string& key : m_schema.keys) places.push_back({key, path});
  Write(places);
}

void GSettingsDesktop::RestoreWallpaper(const WallpaperPlaces& places) {
  Write(places);
}

void GSettingsDesktop::Write(const WallpaperPlaces& places) {
  const OpenSchema open = Open(m_schema);
  GSettings* settings = open.settings.get();
  // Delayed mode holds each set until apply, so all keys change together.
  g_settings_delay(settings);
  for (const WallpaperPlace& place : places) {
    if (std::find(open.keys.begin(), open.keys.end(), place.place) == open.keys.end()) continue;
    const std::string value = ValueOf(place.picture, m_schema.keysHoldUris);
    if (!g_settings_set_string(settings, place.place.c_str(), value.c_str())) {
      // Discards the changes already set in this call before throwing, so none of them are
      // applied.
      g_settings_revert(settings);
      throw DesktopError("Le fond d'écran de " + m_schema.desktopName + " ne peut pas être modifié (" +
                         m_schema.id + " " + place.place + ").");
    }
  }
  g_settings_apply(settings);
  // Blocks until pending writes reach the backend, so the change is stored before returning.
  g_settings_sync();
}

}  // namespace ombrel::platform
