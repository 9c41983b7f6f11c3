#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ombrel::fuzz {

// A folder of the temporary folder for the files of one fuzz program's run,
// named after name and the process, removed when the program exits. Call
// once.
inline std::filesystem::path RunFolder(const std::string& name) {
  static std::filesystem::path folder;  // made before the exit handler, so destroyed after it
  folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

}  // namespace ombrel::fuzz
