/*
 * Tests ReadIniString, which looks up a key in a section of an ini file and returns the given
 * default when the file, the section or the key is missing.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

TEST(IniFileTest, ReadsLikeWindowsProfileStrings) {
  test::TempDir dir;
  std::ofstream(dir.file("p.ini")) << "; comment\r\n[Autre]\r\nLocalisation=/faux\r\n"
                                   << "[ data ]\r\n  LOCALISATION =  \"/srv/Mon agenda\"  \r\nVide=\r\n"
                                   << "Fenetres=C:\\Users\\x\r\n";
  // Section and key names match regardless of case and surrounding spaces, the value loses its
  // surrounding spaces and its double quotes, CRLF endings are accepted, and the same key in
  // [Autre] is not taken.
  EXPECT_EQ(ReadIniString(dir.file("p.ini"), "Data", "Localisation"), "/srv/Mon agenda");
  // Backslashes in a value are kept as they are.
  EXPECT_EQ(ReadIniString(dir.file("p.ini"), "Data", "Fenetres"), "C:\\Users\\x");
  // A key present with an empty value gives the empty string, not the default.
  EXPECT_EQ(ReadIniString(dir.file("p.ini"), "Data", "Vide", "d"), "");
  EXPECT_EQ(ReadIniString(dir.file("p.ini"), "Data", "Absent", "d"), "d");
  EXPECT_EQ(ReadIniString(dir.file("p.ini"), "Manque", "Localisation", "d"), "d");
  EXPECT_EQ(ReadIniString(dir.file("absent.ini"), "Data", "Localisation", "d"), "d");
}

TEST(IniFileTest, Windows1252FileIsDecoded) {
  test::TempDir dir;
  std::ofstream(dir.file("p.ini")) << "[Data]\nLocalisation=/donn\xE9"
                                      "es\n";
  // A file that is not UTF-8 is decoded as Windows-1252, and the result comes back as UTF-8.
  EXPECT_EQ(ReadIniString(dir.file("p.ini"), "Data", "Localisation"), "/données");
}

}  // namespace
}  // namespace ombrel::platform
