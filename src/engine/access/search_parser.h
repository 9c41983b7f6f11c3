#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/access/filter_options.h"
#include "engine/access/search_condition.h"

namespace ombrel::engine {

enum TSearchNodeKind { snCondition = 0, snNot = 1, snAnd = 2, snOr = 3 };

// A node of a parsed filter expression. Parentheses only shape the tree.
struct TSearchNode {
  TSearchNodeKind kind = snCondition;
  int height = 1;                               // levels of nodes from here down
  std::unique_ptr<TSearchCondition> condition;  // snCondition
  std::unique_ptr<TSearchNode> left;            // snNot: the operand
  std::unique_ptr<TSearchNode> right;
};

// Parses filter expressions and evaluates them for one record.
//
//   expression := term { "or" term }
//   term       := factor { "and" factor }
//   factor     := "not" factor | "(" expression ")" | condition
//   condition  := field operator [value]      (no value after "is [not] null")
//   field      := "[" name "]" | run of A-Z a-z 0-9 _
//   operator   := = <> <= >= < > like "not like" "is null" "is not null"
//   value      := 'text' | "text" | true | false | number
//
// Keywords and operators match without regard to case, with blanks skipped
// before and inside them, and without a word boundary after them ("notes"
// reads as "not" followed by "es"). A doubled quote inside a string stands
// for one quote. Unless foNoPartialCompare is set, a quoted value makes the
// condition partial (strings compare on the value's length), an empty one
// turns "=" into "is null" and "<>" into "is not null", and a trailing "*"
// is dropped. Numbers use the decimal separator of ValueText::Settings().
//
// Parse errors (EngineError), where <rest> is the text from the first
// non-blank character at which the element was expected:
//   Closing bracket ")" expected, but "<rest>" found
//   Closing square bracket "]" expected, but not found in "<text after [>"
//   Invalid field name "<name as written between the brackets, or rest>"
//   Error in TVelaDataManager.InternalGetFieldNo - field "<name>" not found!
//   Operator expected, but "<rest>"  found
//   Unexpected meet of "<rest>"  found
//   Number expected, but "<rest>"  found
//   Unterminated string <text read>
//   End of line expected, but "<rest>" found
//   TSearchParser.Parse - Expression is nested too deeply.
// The last one bounds what evaluation recurses through: more than
// kMaxDepth levels of brackets and "not", or a tree of more than kMaxDepth
// levels (a chain of "and" / "or" adds one level per operand).
class TSearchParser {
 public:
  static constexpr int kMaxDepth = 1000;

  TFilterOptions Options() const { return options_; }
  void SetOptions(TFilterOptions options) { options_ = options; }
  const std::string& Expression() const { return text_; }
  // nullptr before a successful parse of a non-blank expression.
  const TSearchNode* Root() const { return root_.get(); }

  // Parses expression, resolving field names through fields. On failure the
  // parser holds no expression. REQUIRES: fields outlives the evaluations.
  void Parse(const std::string& expression, const TSearchFields& fields);

  // Whether the record satisfies the expression. The first evaluation after
  // a parse converts the values by their fields' types (conversion errors of
  // TSearchCondition::Prepare). Raises "TSearchParser.Parse - Expression is
  // blank." when no expression is held.
  bool Evaluate(const TSearchRecord& record);
  // Converts the values by their fields' types once after a parse (done by
  // the first Evaluate too); same errors as Evaluate.
  void PrepareValues();

 private:
  std::unique_ptr<TSearchNode> ParseExpression();
  std::unique_ptr<TSearchNode> ParseTerm();
  std::unique_ptr<TSearchNode> ParseFactor();
  std::unique_ptr<TSearchNode> ParseCondition();
  std::string ParseFieldName();
  TSearchOperator ParseOperator();
  void ParseValue(TSearchCondition& condition);
  void ParseQuoted(TSearchCondition& condition);
  bool MatchKeyword(std::string_view keyword);
  void SkipBlanks();
  std::string Rest();
  void Prepare(TSearchNode& node);
  bool Eval(const TSearchNode& node, const TSearchRecord& record) const;

  TFilterOptions options_ = 0;
  std::string text_;
  std::size_t pos_ = 0;
  int nesting_ = 0;  // brackets and "not" open at the position
  const TSearchFields* fields_ = nullptr;
  std::unique_ptr<TSearchNode> root_;
  bool prepared_ = false;
};

}  // namespace ombrel::engine
