/*
 * Turns a filter expression into a tree of TSearchNode by recursive descent and evaluates that
 * tree for one record at a time. Parse resets every piece of state, then ParseExpression,
 * ParseTerm and ParseFactor descend one precedence level each ("or", then "and", then "not" and
 * brackets), and ParseCondition reads the field, operator and value at each leaf. Every reader
 * advances the shared position pos_ through text_. Join and nesting_ bound depth so that neither
 * parsing nor evaluation recurses past kMaxDepth. Values stay as text until PrepareValues converts
 * them once, against the fields kept by Parse.
 */
#include "engine/access/search_parser.h"

#include <algorithm>

#include "engine/access/value_text.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Cuts blanks from both ends, or returns empty when only blanks remain; for "  ab " first is 2 and
// last is 3, giving "ab".
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

[[noreturn]] void TooDeep() { throw EngineError("TSearchParser.Parse - Expression is nested too deeply."); }

// The height is one more than the taller child, and a "not" node without a right child counts that
// side as 0. For "a=1 and b=2 and c=3" the first Join gets height 2 and the second gets 3, so each
// operand of a chain adds one level.
std::unique_ptr<TSearchNode> Join(TSearchNodeKind kind, std::unique_ptr<TSearchNode> left,
                                  std::unique_ptr<TSearchNode> right) {
  auto node = std::make_unique<TSearchNode>();
  node->kind = kind;
  node->height = 1 + std::max(left->height, right ? right->height : 0);
  if (node->height > TSearchParser::kMaxDepth) TooDeep();
  node->left = std::move(left);
  node->right = std::move(right);
  return node;
}

// The order in kOperators matters: "<=" and "<>" come before "<", otherwise "<=" would be read as
// "<" followed by a value starting with "=".
struct OperatorWord {
  std::string_view word;
  TSearchOperator op;
};

// Tried in this order; the first that matches wins.
constexpr OperatorWord kOperators[] = {
    {"=", soEqual},  {"<>", soNotEqual},        {"<=", soLessOrEqual},    {">=", soGreaterOrEqual},
    {"<", soLess},   {">", soGreater},          {"like", soLike},         {"not like", soNotLike},
    {"is null", soIsNull}, {"is not null", soIsNotNull},
};

}  // namespace

// All state is reset before anything that can throw, and root_ is assigned only after the whole
// text is consumed, so a failed parse leaves no tree. A blank expression returns with root_ still
// null.
void TSearchParser::Parse(const std::string& expression, const TSearchFields& fields) {
  root_.reset();
  prepared_ = false;
  text_ = expression;
  pos_ = 0;
  nesting_ = 0;
  fields_ = &fields;
  if (Trim(expression).empty()) return;
  std::unique_ptr<TSearchNode> root = ParseExpression();
  SkipBlanks();
  // Text left over after a complete expression, such as an unmatched ")", is reported here.
  if (pos_ < text_.size()) throw EngineError("End of line expected, but \"" + Rest() + "\" found");
  root_ = std::move(root);
}

bool TSearchParser::Evaluate(const TSearchRecord& record) {
  PrepareValues();
  return Eval(*root_, record);
}

// prepared_ is set only after Prepare succeeds, so a conversion error is raised again by the next
// Evaluate.
void TSearchParser::PrepareValues() {
  if (!root_) throw EngineError("TSearchParser.Parse - Expression is blank.");
  if (!prepared_) {
    Prepare(*root_);
    prepared_ = true;
  }
}

// The loop builds a left-leaning tree: "a or b or c" becomes Join(Join(a, b), c).
std::unique_ptr<TSearchNode> TSearchParser::ParseExpression() {
  std::unique_ptr<TSearchNode> node = ParseTerm();
  while (MatchKeyword("or")) node = Join(snOr, std::move(node), ParseTerm());
  return node;
}

std::unique_ptr<TSearchNode> TSearchParser::ParseTerm() {
  std::unique_ptr<TSearchNode> node = ParseFactor();
  while (MatchKeyword("and")) node = Join(snAnd, std::move(node), ParseFactor());
  return node;
}

// The nesting check runs before the recursive call, so "not not ..." or deep brackets fail before
// the stack grows. Join's height check alone would come only after that recursion. An error leaves
// nesting_ raised, but Parse resets it.
std::unique_ptr<TSearchNode> TSearchParser::ParseFactor() {
  std::unique_ptr<TSearchNode> node;
  if (MatchKeyword("not")) {
    if (++nesting_ > kMaxDepth) TooDeep();
    node = Join(snNot, ParseFactor(), nullptr);
    --nesting_;
  } else if (MatchKeyword("(")) {
    if (++nesting_ > kMaxDepth) TooDeep();
    node = ParseExpression();
    if (!MatchKeyword(")")) throw EngineError("Closing bracket \")\" expected, but \"" + Rest() + "\" found");
    --nesting_;
  } else {
    node = ParseCondition();
  }
  return node;
}

// The auto-increment field resolves to kAutoIncField, which is not kUnknownField, so it is
// accepted like any other field.
std::unique_ptr<TSearchNode> TSearchParser::ParseCondition() {
  const std::string name = ParseFieldName();
  const int fieldNo = fields_->FieldNo(name);
  if (fieldNo == TSearchFields::kUnknownField) {
    throw EngineError("Error in TVelaDataManager.InternalGetFieldNo - field \"" + name + "\" not found!");
  }
  auto node = std::make_unique<TSearchNode>();
  node->condition = std::make_unique<TSearchCondition>(fieldNo, name, ParseOperator());
  const TSearchOperator op = node->condition->Operator();
  // Conditions with "is null" or "is not null" take no value, so HasValue stays false.
  if (op != soIsNull && op != soIsNotNull) ParseValue(*node->condition);
  return node;
}

// A bracketed name may hold any character except "]" and has its outer blanks trimmed, so "[ ]" is
// rejected. A bare name stops at the first character that is not a name character.
std::string TSearchParser::ParseFieldName() {
  SkipBlanks();
  if (pos_ < text_.size() && text_[pos_] == '[') {
    const std::size_t close = text_.find(']', pos_ + 1);
    if (close == std::string::npos) {
      throw EngineError("Closing square bracket \"]\" expected, but not found in \"" + text_.substr(pos_ + 1) +
                        "\"");
    }
    const std::string written = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    const std::string name = Trim(written);
    if (name.empty()) throw EngineError("Invalid field name \"" + written + "\"");
    return name;
  }
  const std::size_t start = pos_;
  while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
  if (pos_ == start) throw EngineError("Invalid field name \"" + Rest() + "\"");
  return text_.substr(start, pos_ - start);
}

// MatchKeyword leaves pos_ unchanged on failure, so each candidate is tried at the same position.
TSearchOperator TSearchParser::ParseOperator() {
  for (const OperatorWord& candidate : kOperators) {
    if (MatchKeyword(candidate.word)) return candidate.op;
  }
  throw EngineError("Operator expected, but \"" + Rest() + "\"  found");
}

void TSearchParser::ParseValue(TSearchCondition& condition) {
  SkipBlanks();
  // At the end of the text, first is '\0' and falls through to the number scan, which raises
  // "Number expected".
  const char first = pos_ < text_.size() ? text_[pos_] : '\0';
  if (first == '\'' || first == '"') {
    ParseQuoted(condition);
    return;
  }
  // Any value starting with t or f must be true or false. The word needs no boundary after it, so
  // "truex" reads "true" and leaves "x" for the caller.
  if (Lower(first) == 't' || Lower(first) == 'f') {
    for (const std::string_view word : {std::string_view("true"), std::string_view("false")}) {
      const std::string next = text_.substr(pos_, word.size());
      std::string lowered;
      for (char c : next) lowered += Lower(c);
      if (lowered == word) {
        pos_ += word.size();
        condition.SetValue(std::string(word));
        return;
      }
    }
    throw EngineError("Unexpected meet of \"" + Rest() + "\"  found");
  }
  // The scan accepts any run of digits, separators and signs, such as "1-2"; whether it is a valid
  // number is decided only when Prepare converts it.
  const char separator = ValueText::Settings().decimalSeparator;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == separator ||
                                 text_[pos_] == '+' || text_[pos_] == '-')) {
    ++pos_;
  }
  if (pos_ == start) throw EngineError("Number expected, but \"" + Rest() + "\"  found");
  condition.SetValue(text_.substr(start, pos_ - start));
}

// On entry pos_ is at the opening quote. A doubled quote yields one quote, so 'it''s' reads as
// it's.
void TSearchParser::ParseQuoted(TSearchCondition& condition) {
  const char quote = text_[pos_++];
  std::string value;
  while (true) {
    if (pos_ >= text_.size()) throw EngineError("Unterminated string " + value + text_.substr(pos_));
    const char c = text_[pos_++];
    if (c != quote) {
      value += c;
    } else if (pos_ < text_.size() && text_[pos_] == quote) {
      value += quote;
      ++pos_;
    } else {
      break;
    }
  }
  // The empty-value checks come before the "*" is dropped. So '' with "=" becomes "is null", but
  // '*' leaves an empty, partial value. With other operators an empty value stays as it is.
  if ((options_ & foNoPartialCompare) == 0) {
    condition.SetPartial(true);
    if (value.empty() && condition.Operator() == soEqual) {
      condition.SetOperator(soIsNull);
      return;
    }
    if (value.empty() && condition.Operator() == soNotEqual) {
      condition.SetOperator(soIsNotNull);
      return;
    }
    if (!value.empty() && value.back() == '*') value.pop_back();
  }
  condition.SetValue(value);
}

// Matches the keyword at the position, case and blanks aside; moves past it.
bool TSearchParser::MatchKeyword(std::string_view keyword) {
  std::size_t at = pos_;
  for (const char k : keyword) {
    // A space in the keyword only allows blanks; it does not require them, so "notlike" also
    // matches "not like". Blanks are skipped before every character, and the keywords must be
    // written in lower case because only the text is lowered.
    if (k == ' ') continue;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    if (at >= text_.size() || Lower(text_[at]) != k) return false;
    ++at;
  }
  pos_ = at;
  return true;
}

void TSearchParser::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

// Moves pos_ past blanks as a side effect.
std::string TSearchParser::Rest() {
  SkipBlanks();
  return text_.substr(pos_);
}

// Prepares each condition once, walking the tree in preorder.
void TSearchParser::Prepare(TSearchNode& node) {
  if (node.condition) node.condition->Prepare(*fields_);
  if (node.left) Prepare(*node.left);
  if (node.right) Prepare(*node.right);
}

// "and" and "or" short-circuit, so the right operand is not evaluated when the left one decides
// the result.
bool TSearchParser::Eval(const TSearchNode& node, const TSearchRecord& record) const {
  switch (node.kind) {
    case snCondition: return node.condition->Matches(record, *fields_, (options_ & foCaseInsensitive) != 0);
    case snNot: return !Eval(*node.left, record);
    case snAnd: return Eval(*node.left, record) && Eval(*node.right, record);
    case snOr: return Eval(*node.left, record) || Eval(*node.right, record);
  }
  return false;
}

}  // namespace ombrel::engine
