/*
 * Keeps one XDG autostart entry file per Run key value in folder_. Write builds a minimal [Desktop
 * Entry] file with ExecValue quoting and stores it with WriteFileAtomically. Read parses the main
 * group, unescapes Exec with UnescapeValue and takes its first argument with ProgramOf. Remove
 * deletes the file. Write and Remove failures become RegistryError naming the Run key.
 */
#include "platform/autostart.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/registry.h"

namespace ombrel::platform {
namespace {

constexpr const char* kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

[[noreturn]] void ThrowRunKeyError(const std::string& name, const std::string& reason) {
  throw RegistryError("Impossible d'écrire la valeur \"" + name + "\" dans la clé \"" + kRunKey + "\" (" +
                      reason + ")");
}

// Exec quoting of the desktop entry format: the argument in double quotes
// with ", `, $ and \ escaped, % doubled; then the string-value escape of \.
std::string ExecValue(const std::string& path) {
  // Example: the path /opt/a b$c becomes "/opt/a b\$c" after quoting, then "/opt/a b\\$c" once
  // backslashes are doubled for the string value.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string UnescapeValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 >= value.size()) {
      out += value[i];
      continue;
    }
    char next = value[++i];
    // s, n, t and r become space, newline, tab and carriage return; any other escaped character,
    // backslash included, stands for itself. A lone trailing backslash is kept as it is.
    out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return out;
}

// The program of an Exec command line: its first argument, unquoted.
std::string ProgramOf(const std::string& exec) {
  std::string program;
  size_t i = 0;
  while (i < exec.size() && exec[i] == ' ') ++i;
  // A quoted program runs to the closing quote with backslash escapes dropped; an unquoted one
  // ends at the first space. Example: "/opt/a b\$c" --x gives /opt/a b$c.
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      program += exec[i];
    }
  } else {
    for (; i < exec.size() && exec[i] != ' '; ++i) program += exec[i];
  }
  std::string out;
  for (size_t k = 0; k < program.size(); ++k) {
    out += program[k];
    // Doubled percent signs from ExecValue collapse back to one.
    if (program[k] == '%' && k + 1 < program.size() && program[k + 1] == '%') ++k;
  }
  return out;
}

}  // namespace

Autostart::Autostart(std::string folder) : folder_(std::move(folder)) {}

std::string Autostart::UserFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the folder is under HOME,
  // or "/.config/autostart" when HOME is unset.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/autostart";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/autostart";
}

std::string Autostart::EntryPath(const std::string& name) const {
  return folder_ + "/" + name + ".desktop";
}

std::string Autostart::Read(const std::string& name) const {
  std::optional<std::string> content;
  try {
    content = ReadWholeFile(EntryPath(name));
  } catch (const std::system_error&) {
    return {};
  }
  if (!content) return {};
  std::istringstream lines(*content);
  std::string line;
  std::string exec;
  bool inMainGroup = false;
  bool hidden = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Keys count only inside [Desktop Entry]; any other group header makes lines ignored until
      // the next header.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::string value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    // A later Exec or Hidden line overrides an earlier one.
    if (key == "Exec") exec = UnescapeValue(value);
    if (key == "Hidden") hidden = value == "true";
  }
  if (hidden) return {};
  return ProgramOf(exec);
}

void Autostart::Write(const std::string& name, const std::string& programPath) {
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      name +
      "\n"
      "Exec=" +
      ExecValue(programPath) +
      "\n"
      "X-GNOME-Autostart-enabled=true\n";
  try {
    WriteFileAtomically(EntryPath(name), entry);
  } catch (const std::system_error& e) {
    ThrowRunKeyError(name, e.what());
  }
}

void Autostart::Remove(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(EntryPath(name), ec);
  // A missing file is no error for filesystem::remove, so only a real failure throws.
  if (ec) ThrowRunKeyError(name, ec.message());
}

}  // namespace ombrel::platform
