/*
 * Checks VTblException's message: an optional component name and colon, then the code's text with
 * any quoted argument filled in, then the native code zero-padded to at least five digits. A code
 * with no text falls back to "Unknown error". It also checks the message index (0 for a code
 * outside the table), the static text lookup, and that the exception can be caught as EngineError.
 */
#include "engine/table/vtbl_exception.h"

#include <gtest/gtest.h>

namespace ombrel::engine {
namespace {

struct CodeCase {
  int code;
  std::string argument;
  std::string component;
  std::string text;
};

TEST(VTblExceptionTest, FormatsMessageComponentAndFiveDigitCode) {
  const CodeCase cases[] = {
      {1081, "", "DataBase", "DataBase: Database name missing - Native error: 01081"},
      {1081, "", "", "Database name missing - Native error: 01081"},
      {1072, "Nowhere", "", "Invalid session name 'Nowhere' - Native error: 01072"},
      {1067, "quand", "tableJour", "tableJour: Cannot add index. Field 'quand' not found - Native error: 01067"},
      {1085, "", "tableTache", "tableTache: Dataset not in edit or insert mode - Native error: 01085"},
      {1089, "", "", "Internal engine error. Cannot create visible records list - Native error: 01089"},
      {1077, "", "", "Unknown error - Native error: 01077"},
      {7, "", "", "Unknown error - Native error: 00007"},
      {123456, "", "", "Unknown error - Native error: 123456"},
  };
  // 123456 shows the padding is a minimum width: a sixth digit prints in full.
  for (const CodeCase& c : cases) {
    const VTblException error(c.code, c.argument, c.component);
    EXPECT_EQ(error.what(), c.text) << c.code;
    EXPECT_EQ(error.ErrorCode(), c.code);
  }
}

TEST(VTblExceptionTest, KeepsMessageIndexAndIsAnEngineError) {
  EXPECT_EQ(VTblException(1067).MessageIndex(), 1);
  EXPECT_EQ(VTblException(1089).MessageIndex(), 12);
  EXPECT_EQ(VTblException(2000).MessageIndex(), 0);
  EXPECT_STREQ(VTblException::MessageOf(1073), "Cannot perform this operation on an active session");
  EXPECT_THROW(throw VTblException(1080), EngineError);
}

}  // namespace
}  // namespace ombrel::engine
