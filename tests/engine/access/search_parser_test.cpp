/*
 * Tests the filter-expression parser against a fixed list of twelve fields and one record whose
 * values sit in a map keyed by field number. The fixture's Evaluate runs a fresh parse and then an
 * evaluation, and ErrorOf turns a thrown EngineError into its message, so most tests are tables of
 * expression, options and expected result or exact message. Other tests inspect the parsed tree
 * directly and check the limits on nesting depth. They also show that a failed parse leaves no
 * tree, and that options are read when the text is parsed, not when it is evaluated.
 */
#include "engine/access/search_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/access/date_codec.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {
namespace {

// The fields of a small table; "id" is its auto-increment field.
class TestFields : public TSearchFields {
 public:
  // Lower-cases the name first, so "ID" and "NOM" resolve like "id" and "nom". "id" is tested
  // before the list and maps to kAutoIncField, which has no entry in kFields; any other name not
  // in the list gives kUnknownField.
  int FieldNo(const std::string& name) const override {
    std::string lowered;
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
    for (char c : name) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered == "id") return kAutoIncField;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (kFields[i].name == lowered) return static_cast<int>(i);
    }
    return kUnknownField;
  }
  // Both index kFields by position, so field numbers follow the order of the list below; at()
  // throws std::out_of_range for a number past its end.
  TFieldType FieldType(int fieldNo) const override { return kFields.at(static_cast<std::size_t>(fieldNo)).type; }
  int FieldSize(int fieldNo) const override { return kFields.at(static_cast<std::size_t>(fieldNo)).size; }

 private:
  struct Field {
    std::string name;
    TFieldType type;
    int size;
  };
  // A field's position here is its field number in the record (nom 0, num 1 … es 11). The size
  // counts for string-like fields: nom's 10 is why a longer compared value is cut, as
  // StringValueIsCutToTheFieldSize shows.
  const std::vector<Field> kFields = {
      {"nom", ftString, 10},   {"num", ftInteger, 0},  {"prix", ftFloat, 0},    {"quand", ftDate, 0},
      {"actif", ftBoolean, 0}, {"notes", ftString, 20}, {"vide", ftInteger, 0}, {"wide", ftWideString, 20},
      {"memo", ftMemo, 0},     {"bytes", ftBytes, 4},  {"moment", ftDateTime, 0}, {"es", ftString, 5},
  };
};

// One record: values by field number; a missing one is NULL.
class TestRecord : public TSearchRecord {
 public:
  // Returns *this so calls chain; setting a number again replaces the earlier value.
  TestRecord& Set(int fieldNo, TSearchValue value) {
    values_[fieldNo] = std::move(value);
    return *this;
  }
  // Returning false is how a NULL is reported; value is left untouched in that case.
  bool GetValue(int fieldNo, TSearchValue& value) const override {
    const auto found = values_.find(fieldNo);
    if (found == values_.end()) return false;
    value = found->second;
    return true;
  }

 private:
  std::map<int, TSearchValue> values_;
};

// Each helper fills one member of TSearchValue's aggregate and leaves the rest empty or zero, in
// the order narrow text, wide text, integer, floating point.
TSearchValue Text(const std::string& text) { return {text, {}, 0, 0}; }
TSearchValue Wide(const std::u16string& text) { return {{}, text, 0, 0}; }
TSearchValue Integer(std::int64_t value) { return {{}, {}, value, 0}; }
TSearchValue Number(double value) { return {{}, {}, 0, value}; }

// The flag TryEncodeDate returns is not checked; only valid dates are passed here.
double Day(int year, int month, int day) {
  double value = 0;
  DateCodec::TryEncodeDate(year, month, day, value);
  return value;
}

class SearchParserTest : public ::testing::Test {
 protected:
  // notes (5), vide (6) and bytes (9) are never set, so they read as NULL. quand holds the integer
  // ToDateField makes of the day; moment holds ToDateTimeField of the day plus 0.5, which is why
  // "moment = '01/01/2015 12:00'" holds. actif is stored as the integer 1.
  SearchParserTest() {
    record.Set(0, Text("abc"))
        .Set(1, Integer(5))
        .Set(2, Number(2.5))
        .Set(3, Integer(DateCodec::ToDateField(Day(2015, 1, 1))))
        .Set(4, Integer(1))
        .Set(TSearchFields::kAutoIncField, Integer(7))
        .Set(7, Wide(u"Été"))
        .Set(8, Text("hello world"))
        .Set(10, Number(DateCodec::ToDateTimeField(Day(2015, 1, 1) + 0.5)))
        .Set(11, Text("es"));
  }

  // Options are set before Parse because partial comparison is fixed when the text is parsed (see
  // OptionsAtParseTimeDecidePartialComparison).
  bool Evaluate(const std::string& expression, TFilterOptions options = 0) {
    TSearchParser parser;
    parser.SetOptions(options);
    parser.Parse(expression, fields);
    return parser.Evaluate(record);
  }

  // Catches only EngineError, from either Parse or Evaluate; any other exception passes through,
  // and a clean run yields "(no error)".
  std::string ErrorOf(const std::string& expression, TFilterOptions options = 0) {
    try {
      Evaluate(expression, options);
    } catch (const EngineError& error) {
      return error.what();
    }
    return "(no error)";
  }

  TestFields fields;
  TestRecord record;  // nom "abc", num 5, prix 2.5, quand 2015-01-01, actif true, id 7, notes and vide NULL
};

struct ValidCase {
  const char* expression;
  TFilterOptions options;
  bool expected;
};

TEST_F(SearchParserTest, ValidExpressionsEvaluateForOneRecord) {
  // A worked case: in "(num = 5 or num = 1) and not vide is not null", "not" applies to the single
  // condition "vide is not null", which is false because vide is NULL. The bracket is true, so the
  // whole is true and true.
  const ValidCase cases[] = {
      // Strings: partial comparison unless foNoPartialCompare, case as asked.
      {"nom = 'abc'", 0, true},
      {"nom = \"abc\"", 0, true},
      {"nom = 'ab'", 0, true},
      {"nom = 'ab'", foNoPartialCompare, false},
      {"nom = 'ab*'", 0, true},
      {"nom = 'abcd'", 0, false},
      {"nom = 'ABC'", 0, false},
      {"nom = 'ABC'", foCaseInsensitive, true},
      {"nom > 'abb'", 0, true},
      {"nom <= 'abb'", 0, false},
      {"wide = 'Été'", 0, true},
      {"wide = 'été'", foCaseInsensitive, false},  // only A to Z fold by default
      // An empty quoted value means NULL, unless partial comparison is off.
      {"[notes] = ''", 0, true},
      {"nom = ''", 0, false},
      {"[notes] <> ''", 0, false},
      {"nom <> ''", 0, true},
      {"[notes] = ''", foNoPartialCompare, false},
      // Numbers, NULL sorting first.
      {"num = 5", 0, true},
      {"num=5", 0, true},
      {"num = +5", 0, true},
      {"num = -5", 0, false},
      {"num <> 5", 0, false},
      {"num < 10", 0, true},
      {"num >= 5", 0, true},
      {"num > 5", 0, false},
      {"num <= 4", 0, false},
      {"vide < 3", 0, true},
      {"vide > 3", 0, false},
      {"vide = 0", 0, false},
      {"prix = 2,5", 0, true},
      {"prix > 2", 0, true},
      {"id = 7", 0, true},
      {"ID > 6", 0, true},
      // Dates, Booleans.
      {"quand = '01/01/2015'", 0, true},
      {"quand < '02/01/2015'", 0, true},
      {"moment = '01/01/2015 12:00'", 0, true},
      {"moment > '01/01/2015'", 0, true},
      {"actif = true", 0, true},
      {"actif = FALSE", 0, false},
      // NULL tests, with blanks inside the keywords optional.
      {"vide is null", 0, true},
      {"vide IS NOT NULL", 0, false},
      {"num isnull", 0, false},
      {"num is not  null", 0, true},
      // like.
      {"nom like 'a%c'", 0, true},
      {"nom like 'a_c'", 0, true},
      {"nom like 'a%d'", 0, false},
      {"nom like 'A%'", foCaseInsensitive, true},
      {"nom not like 'x%'", 0, true},
      {"nom like '%'", 0, true},
      {"[notes] like '%'", 0, false},
      {"[notes] not like '%'", 0, false},
      {"memo like '%world'", 0, true},
      {"memo like 'hello'", 0, false},
      // Logic and brackets; "and" binds tighter than "or".
      {"(num = 5) and (nom = 'abc')", 0, true},
      {"num = 5 and nom = 'x'", 0, false},
      {"num = 1 or nom = 'abc'", 0, true},
      {"num = 1 or num = 5 and nom = 'x'", 0, false},
      {"not num = 5", 0, false},
      {"not (num = 5 or num = 6)", 0, false},
      {"NOT(num = 1) AND ((nom = 'abc'))", 0, true},
      {"(num = 5 or num = 1) and not vide is not null", 0, true},
      // Field names in brackets, any case.
      {"[nom] = 'abc'", 0, true},
      {"[ NOM ] = 'abc'", 0, true},
  };
  // The expression and options go into the failure message so a failing row can be found in the
  // table.
  for (const ValidCase& c : cases) {
    EXPECT_EQ(Evaluate(c.expression, c.options), c.expected) << c.expression << " options " << c.options;
  }
}

TEST_F(SearchParserTest, BuildsTheTreeWithConditionsAsWritten) {
  TSearchParser parser;
  // The doubled quote in 'it''s*' reads as one quote, and the trailing * is dropped from the value
  // text while marking the condition partial.
  parser.Parse("not (num = 5 or [nom] = 'it''s*') and vide is null", fields);
  const TSearchNode* root = parser.Root();
  ASSERT_NE(root, nullptr);
  // "and" is the root because "not" binds only to the bracket that follows it.
  ASSERT_EQ(root->kind, snAnd);
  EXPECT_EQ(root->left->kind, snNot);
  const TSearchNode& alternatives = *root->left->left;
  ASSERT_EQ(alternatives.kind, snOr);
  EXPECT_EQ(alternatives.left->condition->ValueText(), "5");
  // The number condition is not partial, unlike the string one below with default options.
  EXPECT_FALSE(alternatives.left->condition->Partial());
  const TSearchCondition& name = *alternatives.right->condition;
  EXPECT_EQ(name.FieldName(), "nom");
  EXPECT_EQ(name.FieldNo(), 0);
  EXPECT_EQ(name.ValueText(), "it's");
  EXPECT_TRUE(name.Partial());
  const TSearchCondition& empty = *root->right->condition;
  EXPECT_EQ(empty.Operator(), soIsNull);
  // A NULL test carries no value to convert.
  EXPECT_FALSE(empty.HasValue());
}

TEST_F(SearchParserTest, EmptyQuotedValueBecomesANullTest) {
  TSearchParser parser;
  // Single and double quotes both give an empty value; "=" turns into soIsNull and "<>" into
  // soIsNotNull.
  parser.Parse("nom = '' and nom <> \"\"", fields);
  EXPECT_EQ(parser.Root()->left->condition->Operator(), soIsNull);
  EXPECT_EQ(parser.Root()->right->condition->Operator(), soIsNotNull);
}

TEST_F(SearchParserTest, NotPrefixOfAFieldNameIsTheKeyword) {
  // "notez" splits into "not" and a field "ez", which is unknown.
  EXPECT_EQ(ErrorOf("notez = 1"), "Error in TVelaDataManager.InternalGetFieldNo - field \"ez\" not found!");
  // The table has a field "es": "notes" reads as not (es = ...).
  EXPECT_FALSE(Evaluate("notes = 'es'"));
  // A bracketed name is taken whole, so the notes field (NULL) is tested.
  EXPECT_TRUE(Evaluate("[notes] is null"));
  // Read as not (nom = 'x'): "abc" is not "x", so the negation is true.
  EXPECT_TRUE(Evaluate("notnom = 'x'"));
}

struct ErrorCase {
  const char* expression;
  const char* message;
};

// Messages must match exactly, including the double blanks before "found" in some. "num = 1.5"
// shows a number stops at '.', leaving ".5" as trailing text.
TEST_F(SearchParserTest, SyntaxErrorsNameWhatWasExpectedAndTheRest) {
  const ErrorCase cases[] = {
      {"num = 5 or", "Invalid field name \"\""},
      {"num = 5 or ", "Invalid field name \"\""},
      {"= 5", "Invalid field name \"= 5\""},
      {"(num = 5", "Closing bracket \")\" expected, but \"\" found"},
      {"(num = 5  xyz)", "Closing bracket \")\" expected, but \"xyz)\" found"},
      {"[nom = 'x'", "Closing square bracket \"]\" expected, but not found in \"nom = 'x'\""},
      {"[  ] = 1", "Invalid field name \"  \""},
      {"inconnu = 1", "Error in TVelaDataManager.InternalGetFieldNo - field \"inconnu\" not found!"},
      {"[mon champ] = 1", "Error in TVelaDataManager.InternalGetFieldNo - field \"mon champ\" not found!"},
      {"num ! 5", "Operator expected, but \"! 5\"  found"},
      {"num", "Operator expected, but \"\"  found"},
      {"actif = tru", "Unexpected meet of \"tru\"  found"},
      {"actif =  Fals", "Unexpected meet of \"Fals\"  found"},
      {"num = abc", "Number expected, but \"abc\"  found"},
      {"num =", "Number expected, but \"\"  found"},
      {"nom = 'abc", "Unterminated string abc"},
      {"nom = 'it''s", "Unterminated string it's"},
      {"num = 5 nom", "End of line expected, but \"nom\" found"},
      {"num = 1.5", "End of line expected, but \".5\" found"},
      {"num = 5)", "End of line expected, but \")\" found"},
  };
  // A fresh parser per case, so the null-root check below concerns only that case's failed parse.
  for (const ErrorCase& c : cases) {
    TSearchParser parser;
    try {
      parser.Parse(c.expression, fields);
      ADD_FAILURE() << "no error for " << c.expression;
    } catch (const EngineError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.expression;
    }
    // A Parse that throws leaves no tree behind.
    EXPECT_EQ(parser.Root(), nullptr) << c.expression;
  }
}

// Evaluation recurses through the tree: brackets, "not" and chains are
// bounded, up to the bound they evaluate, past it they fail at parse time,
// however long the text.
TEST_F(SearchParserTest, NestingAndChainsAreBounded) {
  // Concatenates piece times copies; times 0 gives an empty string.
  auto repeat = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  // Appends operands - 1 joints to the first condition, e.g. chain(" and num = 5", 3) is "num = 5
  // and num = 5 and num = 5".
  auto chain = [&](const char* joint, int operands) { return "num = 5" + repeat(joint, operands - 1); };
  const int most = TSearchParser::kMaxDepth;
  // Exactly kMaxDepth brackets still parse and evaluate.
  EXPECT_TRUE(Evaluate(repeat("(", most) + "num = 5" + repeat(")", most)));
  EXPECT_TRUE(Evaluate(repeat("not ", most - 1) + "num = 4"));  // odd number of "not"
  EXPECT_TRUE(Evaluate(chain(" and num = 5", most)));
  EXPECT_TRUE(Evaluate(chain(" or num = 4", most)));
  const std::string tooDeep = "TSearchParser.Parse - Expression is nested too deeply.";
  for (const std::string& text :
       {repeat("(", most + 1) + "num = 5" + repeat(")", most + 1), repeat("(", 200000), repeat("not ", 200000),
        repeat("not (", 600) + "num = 5" + repeat(")", 600), chain(" and num = 5", most + 1),
        chain(" or num = 4", 100000), "num = 4 or " + repeat("(num = 4 or ", most) + "num = 5" + repeat(")", most)}) {
    // Only the first 40 characters go into a failure message, since some texts run to hundreds of
    // thousands.
    EXPECT_EQ(ErrorOf(text), tooDeep) << text.substr(0, 40);
  }
}

// Blank text is refused by Parse itself. The other messages come from turning the value text into
// the field's type: like needs a string field, bytes cannot be compared, and values that do not
// convert are reported with their text.
TEST_F(SearchParserTest, EvaluationErrorsComeFromValueConversion) {
  const ErrorCase cases[] = {
      {"", "TSearchParser.Parse - Expression is blank."},
      {"   ", "TSearchParser.Parse - Expression is blank."},
      {"num like '5%'", "Error in TVelaDataSet.PrepareValueBuffer - 'like / not like' operation call with not string field!"},
      {"quand not like 'x'", "Error in TVelaDataSet.PrepareValueBuffer - 'like / not like' operation call with not string field!"},
      {"bytes = 1", "Error in TVelaDataSet.PrepareValueBuffer - unsupported field type!"},
      {"num = 1-2", "'1-2' is not a valid integer value"},
      {"num = 'cinq'", "'cinq' is not a valid integer value"},
      {"prix = 1,2,3", "'1,2,3' is not a valid floating point value"},
      {"quand = '31/02/2015'", "'31/02/2015' is not a valid date"},
      {"moment = 'demain'", "'demain' is not a valid date and time"},
  };
  // "1-2" and "1,2,3" are taken as whole values and rejected by conversion, not by the syntax
  // check.
  for (const ErrorCase& c : cases) EXPECT_EQ(ErrorOf(c.expression), c.message) << c.expression;
  // A NULL test needs no conversion, whatever the type.
  EXPECT_TRUE(Evaluate("bytes is null"));
}

// In these cases % stands for any run of characters, empty included, and _ for exactly one. "a%c"
// matches the literal text "a%c" because % also matches itself.
TEST_F(SearchParserTest, LikePatternsOverSeveralValues) {
  struct LikeCase {
    const char* value;
    const char* pattern;
    bool expected;
  };
  const LikeCase cases[] = {
      {"abc", "a%c", true},  {"ac", "a%c", true},    {"abd", "a%c", false}, {"abcbc", "a%bc", true},
      {"", "%", true},       {"abc", "_bc", true},   {"bc", "_bc", false},  {"abc", "%b%", true},
      {"abc", "abc%", true}, {"abc", "abcd", false}, {"a%c", "a%c", true},  {"abc", "ABC", false},
  };
  // The empty text "" is a stored value, not NULL, so "%" matches it, whereas unset notes matched
  // nothing in the test above.
  for (const LikeCase& c : cases) {
    // Replaces nom for this case; later cases overwrite it again.
    record.Set(0, Text(c.value));
    const std::string expression = std::string("nom like '") + c.pattern + "'";
    EXPECT_EQ(Evaluate(expression, foNoPartialCompare), c.expected) << c.value << " like " << c.pattern;
    EXPECT_EQ(Evaluate("nom not like '" + std::string(c.pattern) + "'", foNoPartialCompare), !c.expected);
  }
}

TEST_F(SearchParserTest, StringValueIsCutToTheFieldSize) {
  // nom holds at most 10 characters: a longer value compares on its first 10.
  record.Set(0, Text("abcdefghij"));
  // The value is cut to its first 10 characters, "abcdefghij", which equals the record even with
  // partial comparison off.
  EXPECT_TRUE(Evaluate("nom = 'abcdefghijXYZ'", foNoPartialCompare));
}

TEST_F(SearchParserTest, OptionsAtParseTimeDecidePartialComparison) {
  TSearchParser parser;
  parser.Parse("nom = 'ab'", fields);
  // Changing options after Parse does not touch the tree already built.
  parser.SetOptions(foNoPartialCompare);
  EXPECT_TRUE(parser.Evaluate(record));  // parsed as partial
  // Parsing again reads foNoPartialCompare, so "ab" no longer accepts "abc".
  parser.Parse("nom = 'ab'", fields);
  EXPECT_FALSE(parser.Evaluate(record));
}

}  // namespace
}  // namespace ombrel::engine
