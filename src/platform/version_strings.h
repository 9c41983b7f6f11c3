#pragma once

#include <map>
#include <string>

namespace ombrel::platform {

// The version block of a program: what a version resource holds on Windows
// (file version, description), carried on Linux by the executable file
// itself in an ELF section named kVersionSection:
//
//   OFFSET  SIZE  CONTENT
//   0       k1    first key (UTF-8) and its NUL byte
//   k1      v1    its value and its NUL byte
//   ...           further key and value pairs, each string NUL-ended
//
// A program declares its block with a NUL-separated string placed in that
// section (see src/programs/ombrel_desk_version.cpp).
inline constexpr const char* kVersionSection = ".ombrel.version";

// The key/value pairs of the version block of the 64-bit ELF file at path.
// Empty when the file cannot be read, is not such a file, or has no block;
// a key without its value is dropped. Every offset and size
// read from the file is checked against the file's size. Never throws.
std::map<std::string, std::string> ReadVersionStrings(const std::string& path);

}  // namespace ombrel::platform
