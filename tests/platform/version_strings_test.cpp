/*
 * Checks ReadVersionStrings, which reads name and value pairs from the .ombrel.version section of
 * an ELF file. This executable carries its own block, so reading it must give exactly those two
 * pairs. Empty, non-ELF or truncated files, and headers that point outside the file or hold
 * impossible values, must give an empty map, as a missing file does.
 */
#include "platform/version_strings.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "support/temp_dir.h"

// This test program's own version block, made the way the programs make theirs.
[[gnu::used, gnu::section(".ombrel.version")]] const char kTestVersionBlock[] =
    "FileVersion\0"
    "9.8.7.6\0"
    "FileDescription\0"
    "Essai de version";

namespace ombrel::platform {
namespace {

// On Linux this link names the running executable.
const std::string kSelf = "/proc/self/exe";

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(VersionStringsTest, ReadsTheBlockOfTheProgramsOwnFile) {
  // The block's strings alternate name and value, each ended by a NUL; the last value's NUL is the
  // one the string literal adds.
  const std::map<std::string, std::string> strings = ReadVersionStrings(kSelf);
  EXPECT_EQ(strings, (std::map<std::string, std::string>{{"FileVersion", "9.8.7.6"},
                                                         {"FileDescription", "Essai de version"}}));
}

TEST(VersionStringsTest, DamagedOrForeignFilesGiveNoStrings) {
  test::TempDir dir;
  const std::vector<char> self = Bytes(kSelf);
  // The file must be longer than an ELF header for the header to be copied out and changed.
  ASSERT_GT(self.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  std::memcpy(&header, self.data(), sizeof header);
  // Copies the whole program and overwrites only its header with the changed one.
  const auto withHeader = [&](const std::function<void(Elf64_Ehdr&)>& change) {
    std::vector<char> bytes = self;
    Elf64_Ehdr changed = header;
    change(changed);
    std::memcpy(bytes.data(), &changed, sizeof changed);
    return bytes;
  };
  const std::vector<std::pair<const char*, std::vector<char>>> cases{
      {"empty", {}},
      {"text", {'v', 'e', 'r', 's', 'i', 'o', 'n', '\n'}},
      {"header only", std::vector<char>(self.begin(), self.begin() + sizeof(Elf64_Ehdr))},
      {"bad magic", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_MAG1] = 'X'; })},
      {"32-bit class", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; })},
      {"section table past the end", withHeader([&](Elf64_Ehdr& h) { h.e_shoff = self.size() - 8; })},
      {"huge section table offset", withHeader([](Elf64_Ehdr& h) { h.e_shoff = ~uint64_t{0} - 100; })},
      {"name table index out of range", withHeader([](Elf64_Ehdr& h) { h.e_shstrndx = h.e_shnum; })},
      {"wrong entry size", withHeader([](Elf64_Ehdr& h) { h.e_shentsize = 12; })},
  };
  // Every case overwrites the same path, so each read sees only that case's bytes.
  for (const auto& [name, bytes] : cases) {
    const std::string path = dir.file("case");
    Write(path, bytes);
    EXPECT_TRUE(ReadVersionStrings(path).empty()) << name;
  }
  EXPECT_TRUE(ReadVersionStrings(dir.file("missing")).empty());
}

}  // namespace
}  // namespace ombrel::platform
