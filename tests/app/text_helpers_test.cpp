/*
 * Checks the text helpers against fixed input and output pairs: word capitalisation, fields
 * between separators, removal of characters, the greater of two integers and minutes written as
 * signed hours and minutes.
 */
#include "app/text_helpers.h"

#include <gtest/gtest.h>

namespace ombrel::app {
namespace {

TEST(TextHelpersTest, CapitaliseWords) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Each word gets a capital first letter and lower-case rest, accented letters included; hyphen,
  // comma, full stop and space start a new word, but the apostrophe in "l'été" does not.
  for (const Case& c : {Case{"lundi 30", "Lundi 30"}, Case{"après-midi", "Après-Midi"},
                        Case{"SEPTEMBRE 2009", "Septembre 2009"}, Case{"", ""}, Case{"éTÉ", "Été"},
                        Case{"jean-marc,paul.x  y", "Jean-Marc,Paul.X  Y"}, Case{"l'été", "L'été"},
                        Case{"-a", "-A"}, Case{"œuvre ÇA", "Œuvre Ça"}}) {
    EXPECT_EQ(CapitaliseWords(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

TEST(TextHelpersTest, FieldsAndSeparators) {
  // Fields are counted from 1, so with three separators fields 1 to 3 are a, b and c; the empty
  // tail after the last separator, field 0 and anything further all give an empty string.
  const QString queue = "a;b;c;";
  EXPECT_EQ(SeparatorCount(queue, ';'), 3);
  EXPECT_EQ(FieldAt(queue, ';', 1), "a");
  EXPECT_EQ(FieldAt(queue, ';', 3), "c");
  EXPECT_EQ(FieldAt(queue, ';', 4), "");
  EXPECT_EQ(FieldAt(queue, ';', 5), "");
  EXPECT_EQ(FieldAt(queue, ';', 0), "");
  EXPECT_EQ(FieldAt("x|y", '|', 2), "y");
  EXPECT_EQ(FieldAt("", ';', 1), "");
  EXPECT_EQ(SeparatorCount("", ';'), 0);
}

TEST(TextHelpersTest, SmallHelpers) {
  EXPECT_EQ(RemoveCharacters("a\n\rb\r\nc\n", "\n\r"), "abc");
  EXPECT_EQ(RemoveCharacters("abc", ""), "abc");
  EXPECT_EQ(GreaterOf(-3, 2), 2);
  EXPECT_EQ(GreaterOf(7, 7), 7);
  struct Case {
    int minutes;
    const char* separator;
    const char* text;
  };
  // The sign comes before both parts (-75 gives -01:15), hours grow past two digits (6000 gives
  // 100:00) and an empty separator joins the parts.
  for (const Case& c : {Case{0, ":", "00:00"}, Case{75, "h", "01h15"}, Case{-75, ":", "-01:15"},
                        Case{-5, ":", "-00:05"}, Case{6000, ":", "100:00"}, Case{59, "", "0059"}}) {
    EXPECT_EQ(MinutesAsTimeText(c.minutes, c.separator), c.text) << c.minutes;
  }
}

}  // namespace
}  // namespace ombrel::app
