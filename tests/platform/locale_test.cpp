/*
 * Tests Locale: picking a French locale name from the environment, case conversion and collation
 * under a named locale. ScopedEnv sets or removes one environment variable for a scope and puts
 * back its earlier value, or its absence, when the scope ends.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ombrel::platform {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, because a later setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (hadOld_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(LocaleTest, UserLocaleIsFrenchAlways) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* expected;
  };
  // LC_ALL wins over LANG. A French value keeps its territory without codeset or modifier, and a
  // bare fr stays fr. Any other language, C, or nothing set gives fr_FR, and so does fy, which
  // only shares its first letter.
  for (const Case& c : {Case{nullptr, "fr_FR.UTF-8", "fr_FR"}, Case{nullptr, "fr_CA.UTF-8", "fr_CA"},
                        Case{nullptr, "de_DE.UTF-8", "fr_FR"}, Case{"fr_BE@euro", "en_US", "fr_BE"},
                        Case{"C", "fr_CH", "fr_FR"}, Case{nullptr, nullptr, "fr_FR"},
                        Case{nullptr, "fr", "fr"}, Case{nullptr, "fy_NL", "fr_FR"}}) {
    ScopedEnv all("LC_ALL", c.lcAll);
    // LC_COLLATE is cleared, so only LC_ALL and LANG decide.
    ScopedEnv collate("LC_COLLATE", nullptr);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(Locale::UserLocaleName(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(LocaleTest, CaseConversionHandlesAccents) {
  Locale french("fr_FR");
  EXPECT_EQ(french.Upper("après-midi ça"), "APRÈS-MIDI ÇA");
  EXPECT_EQ(french.Lower("SEPTEMBRE ÉTÉ"), "septembre été");
  EXPECT_EQ(Locale("tr_TR").Upper("i"), "İ") << "the locale decides";
}

TEST(LocaleTest, ComparisonFollowsFrenchCollation) {
  Locale french("fr_FR");
  EXPECT_LT(french.Compare("été", "fête"), 0);  // bytewise 'é' > 'f'
  // Lower case sorts before upper case.
  EXPECT_LT(french.Compare("abc", "ABC"), 0);
  EXPECT_EQ(french.CompareNoCase("Écrire", "écrire"), 0);
  // CompareNoCase ignores case but not accents.
  EXPECT_NE(french.CompareNoCase("ecrire", "écrire"), 0);
  EXPECT_EQ(french.Compare("", ""), 0);
}

}  // namespace
}  // namespace ombrel::platform
