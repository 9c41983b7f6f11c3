// Any bytes given as a registry file: parsing never crashes, and what a
// parse serialises is a fixed point (rewriting a damaged file once makes it
// valid for good).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ombrel::platform::RegistryDocument;
  const std::string once =
      RegistryDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size)).Serialize();
  const RegistryDocument again = RegistryDocument::Parse(once);
  if (again.Serialize() != once) std::abort();
  again.Find("HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier", "Bureau");
  return 0;
}
