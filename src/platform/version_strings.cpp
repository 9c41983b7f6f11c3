/*
 * Reads the version block from a 64-bit little-endian ELF file. BoundedFile checks each offset and
 * size against the file length before reading. FindSection reads the ELF header, the section-name
 * table and each section header to find the named section, and ReadVersionStrings splits that
 * section's bytes at NUL into alternating keys and values.
 */
#include "platform/version_strings.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace ombrel::platform {
namespace {

// Section names and blocks are small; anything larger is not ours.
constexpr uint64_t kMaxReadSize = 1 << 20;

class BoundedFile {
 public:
  explicit BoundedFile(const std::string& path) : m_in(path, std::ios::binary) {
    if (m_in) {
      m_in.seekg(0, std::ios::end);
      // If the file fails to open, m_in tests false and m_size stays 0, so every Read fails.
      m_size = static_cast<uint64_t>(m_in.tellg());
    }
  }

  // size bytes at offset, or nothing when they are not all in the file.
  std::optional<std::vector<char>> Read(uint64_t offset, uint64_t size) {
    // Testing size against m_size - offset, only after offset <= m_size holds, avoids the overflow
    // that offset + size could hit.
    if (!m_in || size > kMaxReadSize || offset > m_size || size > m_size - offset) return std::nullopt;
    std::vector<char> bytes(size);
    m_in.seekg(static_cast<std::streamoff>(offset));
    if (!m_in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
  }

 private:
  std::ifstream m_in;
  uint64_t m_size = 0;
};

template <typename T>
std::optional<T> ReadStruct(BoundedFile& file, uint64_t offset) {
  const std::optional<std::vector<char>> bytes = file.Read(offset, sizeof(T));
  if (!bytes) return std::nullopt;
  T value;
  std::memcpy(&value, bytes->data(), sizeof(T));
  return value;
}

std::optional<std::vector<char>> FindSection(BoundedFile& file, const std::string& wanted) {
  const std::optional<Elf64_Ehdr> header = ReadStruct<Elf64_Ehdr>(file, 0);
  // The header must carry the ELF magic, 64-bit class, little-endian data and an entry size equal
  // to Elf64_Shdr so the memcpy'd headers match the file layout. The name-table index must also be
  // below the section count.
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_ident[EI_DATA] != ELFDATA2LSB || header->e_shentsize != sizeof(Elf64_Shdr) ||
      header->e_shstrndx >= header->e_shnum)
    return std::nullopt;
  const auto sectionHeader = [&](unsigned index) {
    return ReadStruct<Elf64_Shdr>(file, header->e_shoff + uint64_t{index} * sizeof(Elf64_Shdr));
  };
  const std::optional<Elf64_Shdr> names = sectionHeader(header->e_shstrndx);
  if (!names) return std::nullopt;
  const std::optional<std::vector<char>> nameTable = file.Read(names->sh_offset, names->sh_size);
  if (!nameTable) return std::nullopt;
  for (unsigned index = 0; index < header->e_shnum; ++index) {
    const std::optional<Elf64_Shdr> section = sectionHeader(index);
    // Sections whose name offset lies outside the name table are skipped. SHT_NOBITS sections are
    // skipped too, since they have no bytes in the file.
    if (!section || section->sh_name >= nameTable->size() || section->sh_type == SHT_NOBITS) continue;
    const char* name = nameTable->data() + section->sh_name;
    // strnlen keeps the scan inside the table, so a name with no terminating NUL cannot be read
    // past its end.
    if (strnlen(name, nameTable->size() - section->sh_name) != wanted.size() || wanted != name) continue;
    return file.Read(section->sh_offset, section->sh_size);
  }
  return std::nullopt;
}

}  // namespace

std::map<std::string, std::string> ReadVersionStrings(const std::string& path) {
  std::map<std::string, std::string> strings;
  BoundedFile file(path);
  const std::optional<std::vector<char>> block = FindSection(file, kVersionSection);
  if (!block) return strings;
  std::vector<std::string> parts;
  size_t start = 0;
  // Only NUL-ended strings are collected; bytes after the last NUL are ignored.
  for (size_t i = 0; i < block->size(); ++i) {
    if ((*block)[i] != '\0') continue;
    parts.emplace_back(block->data() + start, i - start);
    start = i + 1;
  }
  // A final key without a value is dropped, pairs with an empty key are skipped, and for a
  // repeated key the later value wins.
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty()) strings[parts[i]] = parts[i + 1];
  return strings;
}

}  // namespace ombrel::platform
