/*
 * Checks conversions between UTF-8, UTF-16 and Windows-1252, and checks that malformed input
 * becomes U+FFFD or '?' instead of failing.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace ombrel::platform {
namespace {

TEST(TextEncodingTest, Utf16RoundTripIncludingSurrogatePairs) {
  const std::string text = "Légende € 𝄞 x";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  // A character outside the Basic Multilingual Plane becomes a surrogate pair of two UTF-16 code
  // units.
  EXPECT_EQ(Utf8ToUtf16("𝄞").size(), 2u);
}

TEST(TextEncodingTest, BrokenInputBecomesReplacementCharacters) {
  EXPECT_FALSE(IsValidUtf8("caf\xE9"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_TRUE(IsValidUtf8("café"));
  // The literal is split because b is a hex digit and would join the \xFF escape; \xEF\xBF\xBD is
  // U+FFFD in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xFF"
                                    "b")),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(TextEncodingTest, Windows1252HighBytes) {
  EXPECT_EQ(Windows1252ToUtf8("\x80\x92\xE9\xFF"), "€’éÿ");
  // 0x81 has no character in Windows-1252.
  EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(TextEncodingTest, BrokenSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  // Split for the same reason: a is a hex digit.
  EXPECT_EQ(Utf8ToUtf16("\xFF" "a"), u"\uFFFDa");
  // A lead byte whose continuation byte is missing.
  EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
}

TEST(TextEncodingTest, Utf8ToWindows1252RoundTripsAndMarksMissingCharacters) {
  EXPECT_EQ(Utf8ToWindows1252("€’éÿ\r\nA"), "\x80\x92\xE9\xFF\r\nA");
  // Ω has no Windows-1252 byte and the lone \xC3 is incomplete, so each becomes '?'.
  EXPECT_EQ(Utf8ToWindows1252("Ω\xC3"), "??");
}

}  // namespace
}  // namespace ombrel::platform
