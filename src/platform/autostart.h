#pragma once

#include <string>

namespace ombrel::platform {

// The programs started with the user's session: one XDG autostart entry
// "<name>.desktop" per program, standing for a value of the registry's Run
// key (value name = file name of the program, data = its full path).
class Autostart {
 public:
  // folder: where the entries live; UserFolder() for the real session.
  explicit Autostart(std::string folder);

  // $XDG_CONFIG_HOME/autostart ($HOME/.config/autostart when unset).
  static std::string UserFolder();

  // The program path registered under name; empty when there is no entry,
  // when the entry is disabled (Hidden=true) or has no Exec line.
  std::string Read(const std::string& name) const;
  // Registers programPath under name, replacing any entry. Throws
  // RegistryError naming the Run key when the entry cannot be written.
  void Write(const std::string& name, const std::string& programPath);
  // Removes the entry; nothing happens when there is none. Throws
  // RegistryError when an existing entry cannot be removed.
  void Remove(const std::string& name);

  std::string EntryPath(const std::string& name) const;

 private:
  std::string folder_;
};

}  // namespace ombrel::platform
