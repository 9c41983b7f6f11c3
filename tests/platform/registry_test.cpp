/*
 * Exercises FileRegistry, which keeps registry keys and values in a .reg text file, and
 * MemoryRegistry, which can be told to refuse writes. Reads see the file as it is at the time of
 * the call, so a file put in place by Spit after the fixture was built is still read. A write
 * rewrites the file and keeps whatever it could parse, including keys and types the agenda does
 * not use. RegistryDocument::Parse and Serialize must form a stable round trip, even on damaged
 * input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_registry.h"
#include "platform/memory_registry.h"
#include "platform/registry_document.h"
#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

// The key without its root; in the file's section headers it appears with HKEY_CURRENT_USER in
// front.
const std::string kKey = "Software\\Tivane\\Calendrier";

// The whole file as raw bytes; a missing file gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes as they are and creates no folders, so callers that seed the file first create
// the Tivane folder.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class RegistryTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // The Tivane folder does not exist at first, so the first Write through registry_ has to create
  // it.
  std::string path_ = dir_.file("Tivane/registry.reg");
  FileRegistry registry_{path_};
};

// Every value kind is read back through a second FileRegistry, so the values come from the file.
// The cases are an empty default name, quotes and backslashes, CR LF inside text and a non-ASCII
// name.
TEST_F(RegistryTest, ValuesOfEachTypeSurviveTheFileAndKeepTheirType) {
  registry_.Write(kKey, "", RegistryValue::String(""));
  registry_.Write(kKey, "Image", RegistryValue::String("C:\\Dossier \"x\"\\Pointe Sud.jpg"));
  registry_.Write(kKey, "Expand", RegistryValue::ExpandString("%TEMP%\\x"));
  registry_.Write(kKey, "Bureau", RegistryValue::Dword(0xFFFFFFFEu));
  registry_.Write(kKey, "Deux lignes", RegistryValue::String("a\r\nb"));
  registry_.Write(kKey, "Couleur arrière-plan", RegistryValue::Dword(0x80000018u));

  FileRegistry reopened(path_);
  EXPECT_EQ(reopened.ReadText(kKey, "Image"), "C:\\Dossier \"x\"\\Pointe Sud.jpg");
  EXPECT_EQ(reopened.Read(kKey, "Expand")->type, RegistryType::kExpandString);
  EXPECT_EQ(reopened.ReadText(kKey, "Expand"), "%TEMP%\\x");
  EXPECT_EQ(reopened.ReadDword(kKey, "Bureau"), 0xFFFFFFFEu);
  EXPECT_EQ(reopened.ReadText(kKey, "Deux lignes"), "a\r\nb");
  EXPECT_EQ(reopened.ReadDword(kKey, "couleur ARRIÈRE-plan"), std::nullopt) << "non-ASCII case is exact";
  EXPECT_EQ(reopened.ReadDword(kKey, "Couleur arrière-plan"), 0x80000018u);
  EXPECT_EQ(reopened.ReadText(kKey, ""), "");
  // ReadDword and ReadText give nothing for a value of the other type rather than converting it.
  EXPECT_FALSE(reopened.ReadDword(kKey, "Image"));
  EXPECT_FALSE(reopened.ReadText(kKey, "Bureau"));

  const std::string file = Slurp(path_);
  // rfind at position 0 checks that the file starts with the header line, ended by LF alone.
  EXPECT_EQ(file.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  // The default value is written as @, and the key header carries the HKEY_CURRENT_USER root.
  EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\n@=\"\"\n"), std::string::npos);
  // Inside a quoted string, each backslash and each quote is escaped with a backslash.
  EXPECT_NE(file.find("\"Image\"=\"C:\\\\Dossier \\\"x\\\"\\\\Pointe Sud.jpg\""), std::string::npos);
  // Dwords are written as eight lowercase hex digits.
  EXPECT_NE(file.find("\"Bureau\"=dword:fffffffe"), std::string::npos);
  // An expand string is stored as hex(2) bytes, two per character plus two zero bytes at the end,
  // so its 8 characters give 18 bytes.
  EXPECT_NE(file.find("\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00"),
            std::string::npos);
}

// Key paths and value names match whatever their ASCII case, and a leading backslash names the
// same key; a key never written does not exist.
TEST_F(RegistryTest, KeysAndValueNamesIgnoreAsciiCaseAndALeadingBackslash) {
  registry_.Write("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "OmbrelDesk",
                  RegistryValue::String("/x"));
  EXPECT_EQ(registry_.ReadText("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "ombreldesk"), "/x");
  EXPECT_TRUE(registry_.KeyExists("software\\microsoft\\windows\\currentversion\\run"));
  EXPECT_FALSE(registry_.KeyExists(kKey));
}

// With no file at all, reads give nothing and no key exists, and no error is raised.
TEST_F(RegistryTest, MissingFileReadsAsEmpty) {
  EXPECT_FALSE(registry_.Read(kKey, "Bureau"));
  EXPECT_FALSE(registry_.KeyExists(kKey));
}

// hex(4) data counts as a dword only when it is at most four bytes long.
TEST_F(RegistryTest, DwordDataLongerThanFourBytesIsNotANumber) {
  std::filesystem::create_directories(dir_.path() / "Tivane");
  Spit(path_,
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\n"
       "\"Long\"=hex(4):01,00,00,00,00\n\"Court\"=hex(4):01,02\n");
  EXPECT_FALSE(registry_.ReadDword(kKey, "Long"));
  // Shorter data is read little-endian: the bytes 01,02 give 0x0201.
  EXPECT_EQ(registry_.ReadDword(kKey, "Court"), 0x0201u);
  registry_.Write(kKey, "Autre", RegistryValue::Dword(1));
  // Writing another value keeps the unreadable value's line unchanged.
  EXPECT_NE(Slurp(path_).find("\"Long\"=hex(4):01,00,00,00,00\n"), std::string::npos);
}

// A file edited by hand, exported from Windows or damaged: what can be read is
// read, the rest is dropped, and a rewrite keeps every key and value of types
// the agenda does not use.
TEST_F(RegistryTest, DamagedFileIsReadForgivinglyAndRewrittenValidWithUnknownKeysKept) {
  std::filesystem::create_directories(dir_.path() / "Tivane");
  // The comment, CR LF endings and continuation breaks go away, and the other key's hex(7), hex
  // and hex(b) values stay. Dropped are the non-hex and too-long dwords, the unterminated name,
  // the deletion by =-, and the values under a deleting, dash-only or blank header. The unclosed
  // header goes too.
  Spit(path_,
       "Windows Registry Editor Version 5.00\r\n\r\n"
       "; a comment\r\n"
       "[HKEY_CURRENT_USER\\Software\\Autre\\Programme]\r\n"
       "\"Liste\"=hex(7):41,00,00,00,\\\r\n  42,00,00,00,00,00\r\n"
       "\"Binaire\"=hex:de,ad,be,ef\r\n"
       "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n"
       "\r\n[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\r\n"
       "\"Bureau\"=\"texte\"\r\n"
       "\"Alerte animee\"=dword:zz\r\n"
       "\"Trop\"=dword:123456789\r\n"
       "garbage line without equals\r\n"
       "\"Non fermé=\"x\r\n"
       "\"Planning taille police\"=dword:0000000c\r\n"
       "\"Supprimé\"=-\r\n"
       "[-HKEY_CURRENT_USER\\Software\\Vieux]\r\n"
       "\"Orphelin\"=dword:1\r\n"
       "[ - ]\r\n\"SousTiret\"=dword:1\r\n"
       "[ ]\r\n\"SansNom\"=dword:1\r\n"
       "[HKEY_CURRENT_USER\\Software\\Vide\r\n");

  EXPECT_EQ(registry_.ReadText(kKey, "Bureau"), "texte");
  // A string value is not read as a dword.
  EXPECT_FALSE(registry_.ReadDword(kKey, "Bureau"));
  EXPECT_FALSE(registry_.Read(kKey, "Alerte animee"));
  // Nine hex digits do not fit in 32 bits, so the value is dropped rather than cut short.
  EXPECT_FALSE(registry_.Read(kKey, "Trop"));
  EXPECT_EQ(registry_.ReadDword(kKey, "Planning taille police"), 12u);
  // Types the agenda does not use are read as kOther.
  EXPECT_EQ(registry_.Read("Software\\Autre\\Programme", "Liste")->type, RegistryType::kOther);

  // Writing Bureau as a dword replaces the string value of that name at the same place.
  registry_.Write(kKey, "Bureau", RegistryValue::Dword(2));
  const std::string rewritten = Slurp(path_);
  // The whole rewritten file, byte for byte: LF endings, a blank line before each later key
  // header, and continuation lines joined into one.
  EXPECT_EQ(rewritten,
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Autre\\Programme]\n"
            "\"Liste\"=hex(7):41,00,00,00,42,00,00,00,00,00\n"
            "\"Binaire\"=hex:de,ad,be,ef\n"
            "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\n"
            "\n[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\n"
            "\"Bureau\"=dword:00000002\n"
            "\"Planning taille police\"=dword:0000000c\n");
  // Parsing and serializing a file in this form gives it back unchanged.
  EXPECT_EQ(RegistryDocument::Parse(rewritten).Serialize(), rewritten);
}

TEST_F(RegistryTest, Utf16AndWindows1252FilesAreDecoded) {
  std::filesystem::create_directories(dir_.path() / "Tivane");
  // \xE9 on its own is not valid UTF-8, so the file is read as Windows-1252 and the name matches
  // é.
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\r\n"
      "\"Mode s\xE9lection image\"=dword:00000001\r\n";
  Spit(path_, text);
  EXPECT_EQ(registry_.ReadDword(kKey, "Mode sélection image"), 1u);

  // A UTF-16LE copy: the FF FE byte-order mark, then each byte followed by a zero byte. Every byte
  // here is below 0x100, so the characters stay the same, é included.
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  Spit(path_, wide);
  EXPECT_EQ(registry_.ReadDword(kKey, "Mode sélection image"), 1u);
}

// As hex(2), 120 characters make 242 bytes, more than one line holds.
TEST_F(RegistryTest, LongHexDataIsWrappedAndReadBack) {
  const std::string longText(120, 'x');
  registry_.Write(kKey, "Long", RegistryValue::ExpandString(longText));
  const std::string file = Slurp(path_);
  // A long line continues after a comma and a backslash, and the next line is indented by two
  // spaces.
  EXPECT_NE(file.find(",\\\n  "), std::string::npos);
  EXPECT_EQ(FileRegistry(path_).ReadText(kKey, "Long"), longText);
}

// Each byte of a valid file is replaced in turn by each of six values. The result need not match
// the original, but serializing it a second time must change nothing.
TEST_F(RegistryTest, EveryOneByteCorruptionParsesAndRewritesStably) {
  registry_.Write(kKey, "", RegistryValue::String(""));
  registry_.Write(kKey, "Image", RegistryValue::String("a\\b \"c\""));
  registry_.Write(kKey, "Expand", RegistryValue::ExpandString("%TEMP%"));
  registry_.Write(kKey, "Bureau", RegistryValue::Dword(7));
  const std::string good = Slurp(path_);
  for (size_t i = 0; i < good.size(); ++i) {
    for (char replacement : {'\0', '"', '\\', '\n', '[', '\xFF'}) {
      std::string bad = good;
      bad[i] = replacement;
      const std::string once = RegistryDocument::Parse(bad).Serialize();
      // ASSERT stops at the first unstable case, and the message names the byte index.
      ASSERT_EQ(RegistryDocument::Parse(once).Serialize(), once) << "byte " << i;
    }
  }
}

TEST_F(RegistryTest, UnwritableLocationRaisesAnErrorNamingTheKey) {
  // A regular file called plain makes plain/registry.reg impossible to create.
  Spit(dir_.file("plain"), "not a folder");
  FileRegistry blocked(dir_.file("plain/registry.reg"));
  try {
    blocked.Write(kKey, "Bureau", RegistryValue::Dword(1));
    FAIL() << "no error";
  } catch (const RegistryError& e) {
    // The error text names the key with its HKEY_CURRENT_USER root, and also the value name.
    EXPECT_NE(std::string(e.what()).find("HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier"),
              std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Bureau"), std::string::npos);
  }
}

TEST_F(RegistryTest, WriteAllStoresEveryValueInOneRewriteAndKeepsTheOthers) {
  // A value in another key, written first, must survive the WriteAll.
  registry_.Write("Software\\Other", "Kept", RegistryValue::String("oui"));
  registry_.WriteAll(kKey, {{"Bureau", RegistryValue::Dword(2)},
                            {"Image", RegistryValue::String("C:\\a.jpg")},
                            {"Bureau", RegistryValue::Dword(3)}});
  EXPECT_EQ(registry_.ReadDword(kKey, "Bureau"), 3u);  // the later of two values wins, as with Write
  EXPECT_EQ(registry_.ReadText(kKey, "Image"), "C:\\a.jpg");
  EXPECT_EQ(registry_.ReadText("Software\\Other", "Kept"), "oui");

  std::filesystem::remove(path_);
  std::filesystem::create_directories(path_);  // the rewrite cannot happen: nothing is stored
  EXPECT_THROW(registry_.WriteAll(kKey, {{"Bureau", RegistryValue::Dword(1)}}), RegistryError);
}

TEST_F(RegistryTest, UnreadableExistingFileIsNeverOverwritten) {
  // With a folder where the file should be, Write throws and leaves the folder in place, and reads
  // then give nothing.
  std::filesystem::create_directories(path_);  // a folder where the file should be
  EXPECT_THROW(registry_.Write(kKey, "Bureau", RegistryValue::Dword(1)), RegistryError);
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  EXPECT_FALSE(registry_.Read(kKey, "Bureau"));
}

// Writes before the value named in FailWritesFrom succeed. From that value on, each Write throws
// and stores nothing, also for a later name such as C.
TEST(MemoryRegistryTest, RefusesTheNamedValueAndEveryLaterWrite) {
  MemoryRegistry registry;
  registry.FailWritesFrom("B");
  registry.Write(kKey, "A", RegistryValue::Dword(1));
  EXPECT_THROW(registry.Write(kKey, "B", RegistryValue::Dword(2)), RegistryError);
  EXPECT_THROW(registry.Write(kKey, "C", RegistryValue::Dword(3)), RegistryError);
  // The value written before the refusals stays readable.
  EXPECT_EQ(registry.ReadDword(kKey, "A"), 1u);
  EXPECT_FALSE(registry.Read(kKey, "B"));
}

}  // namespace
}  // namespace ombrel::platform
