/*
 * Rewrites a dialect pattern into PCRE2's syntax, compiles it on demand and reports matches as
 * positions in the searched text. A changed pattern or modifier only marks the compiled form
 * stale; the next Exec rebuilds it through Translate before Search runs. Search records group
 * offsets that the match getters read and from which ExecNext continues. Each translated byte
 * remembers its source character, so compile errors can point into the pattern as written.
 */
#include "pattern/RegExpr.h"

// Must precede pcre2.h, which picks the 8-bit function names by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <pcre2.h>

namespace {

// Bounds that keep a pathological pattern from running without end; the
// search then fails with ERegExpr instead of hanging the program.
constexpr uint32_t MatchLimit = 10'000'000;
constexpr uint32_t DepthLimit = 100'000;

// Without brackets, so that it can be spliced into a larger class. PCRE2's own \s would also take
// 0B.
constexpr std::string_view WhiteSet = "\\x09\\x0a\\x0c\\x0d\\x20";
// The complement spelled as ranges, because a negated set cannot be nested inside another bracket.
constexpr std::string_view NonWhiteRanges = "\\x00-\\x08\\x0b\\x0e-\\x1f\\x21-\\xff";

// The pattern as the underlying engine is given it, and for each of its bytes
// the index of the pattern character it came from.
struct TTranslation {
  std::string Text;
  std::vector<size_t> Origin;

  // Keeps Origin as long as Text: an expansion of several bytes maps wholly to the one index it
  // came from.
  void Put(std::string_view bytes, size_t from) {
    Text += bytes;
    Origin.insert(Origin.end(), bytes.size(), from);
  }
};

bool IsModifierLetter(char c) {
  return c == 'i' || c == 'm' || c == 's' || c == 'x' || c == 'g' || c == 'r';
}

// An inline modifier group «(?flags)» or «(?flags:» starting at i, with the
// dialect's g (greediness) and r (Cyrillic ranges) letters turned into the
// engine's terms. Returns the index behind the group's opening, or 0 when
// there is none at i.
size_t TranslateModifiers(std::string_view p, size_t i, TTranslation& out) {
  // The caller has already seen «(?» at i. Nothing is put into out before the group proves valid,
  // so a return of 0 leaves the translation untouched.
  size_t j = i + 2;
  std::string on, off;
  bool negate = false;
  for (; j < p.size() && (IsModifierLetter(p[j]) || p[j] == '-'); ++j) {
    if (p[j] == '-') {
      if (negate) return 0;
      // Since U inverts greediness, g goes to the opposite side: (?i-g) becomes (?iU), and (?g)
      // becomes (?-U). An r is dropped.
      negate = true;
    } else if (p[j] == 'g') {
      (negate ? on : off) += 'U'; // greedy off is the engine's ungreedy on
    } else if (p[j] != 'r') {
      (negate ? off : on) += p[j];
    }
  }
  // Lookarounds such as (?= end here with 0, while (?: passes as a group with no flags.
  if (j >= p.size() || (p[j] != ')' && p[j] != ':')) return 0;
  std::string group = "(?" + on;
  if (!off.empty()) group += "-" + off;
  group += p[j];
  out.Put(group, i);
  return j + 1;
}

TTranslation Translate(std::string_view p) {
  TTranslation out;
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    // An escape is consumed as a pair, so \[ or \( opens nothing. A lone backslash at the end
    // falls through to the last branch and is left for the engine to reject.
    if (c == '\\' && i + 1 < p.size()) {
      const char d = p[i + 1];
      if (d == 's') {
        out.Put("[", i), out.Put(WhiteSet, i), out.Put("]", i);
      } else if (d == 'S') {
        out.Put("[^", i), out.Put(WhiteSet, i), out.Put("]", i);
      } else if (d == 'Q') { // quoted stretch: copied as it stands up to \E
        // Without \E the quoted stretch runs to the end of the pattern.
        size_t stop = p.find("\\E", i + 2);
        stop = stop == std::string_view::npos ? p.size() : stop + 2;
        for (size_t k = i; k < stop; ++k) out.Put(p.substr(k, 1), k);
        i = stop;
        continue;
      } else {
        out.Put(p.substr(i, 2), i);
      }
      i += 2;
    } else if (c == '[') {
      out.Put("[", i++);
      if (i < p.size() && p[i] == '^') out.Put("^", i++);
      // A ] in first place is a literal member, so it must be passed before the loop that looks
      // for the closing one.
      if (i < p.size() && p[i] == ']') out.Put("]", i++);
      while (i < p.size() && p[i] != ']') {
        if (p[i] == '\\' && i + 1 < p.size()) {
          if (p[i + 1] == 's')
            out.Put(WhiteSet, i);
          else if (p[i + 1] == 'S')
            out.Put(NonWhiteRanges, i);
          else
            out.Put(p.substr(i, 2), i);
          i += 2;
        } else if (p[i] == '[' && i + 1 < p.size() && p[i + 1] == ':' &&
                   p.find(":]", i + 2) != std::string_view::npos) {
          // A named class such as [:alpha:] is copied whole, or its own ] would end the bracket
          // early.
          const size_t stop = p.find(":]", i + 2) + 2;
          for (size_t k = i; k < stop; ++k) out.Put(p.substr(k, 1), k);
          i = stop;
        } else {
          out.Put(p.substr(i, 1), i);
          ++i;
        }
      }
      // An unclosed bracket is left unclosed, for the engine to report.
      if (i < p.size()) out.Put("]", i++);
    } else if (c == '(' && i + 2 < p.size() && p[i + 1] == '?' && p[i + 2] == '#') {
      // Copied untranslated, so brackets and escapes inside a comment have no effect on the scan.
      const size_t close = p.find(')', i);
      const size_t stop = close == std::string_view::npos ? p.size() : close + 1;
      for (size_t k = i; k < stop; ++k) out.Put(p.substr(k, 1), k);
      i = stop;
    } else if (c == '(' && i + 1 < p.size() && p[i + 1] == '?') {
      const size_t next = TranslateModifiers(p, i, out);
      if (next != 0) {
        i = next;
      } else {
        out.Put("(", i++);
      }
    } else {
      out.Put(p.substr(i, 1), i);
      ++i;
    }
  }
  return out;
}

// The dialect's own words for the common faults; others keep the engine's.
Text Describe(int code, const TTranslation& t, size_t offset) {
  switch (code) {
  case PCRE2_ERROR_QUANTIFIER_INVALID: {
    // The offset counts translated bytes, hence t.Text. For a** a fault at offset 2 finds the
    // first star before it and reads as nested; at offset 0 nothing precedes.
    const char before = offset > 0 && offset <= t.Text.size() ? t.Text[offset - 1] : '\0';
    const bool afterQuantifier = before == '*' || before == '+' || before == '?' || before == '}';
    return afterQuantifier ? "Nested *?+" : "?+*{ Follows Nothing";
  }
  case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
  case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
    return "ParseReg Unmatched ()";
  case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
    return "Unmatched []";
  case PCRE2_ERROR_CLASS_RANGE_ORDER:
    return "Invalid [] Range";
  case PCRE2_ERROR_END_BACKSLASH:
    return "Trailing \\";
  case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    return "BRACE Min Param Greater then Max";
  case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
    return "BRACES Argument Too Big";
  case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
    return "Unclosed (?#Comment)";
  case PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY:
    return "Urecognized Modifier";
  case PCRE2_ERROR_INVALID_HEXADECIMAL:
  case PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS:
    return "Bad Hex Digit";
  default:
    break;
  }
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
    return "Error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

} // namespace

// Owns the PCRE2 handles. Context lasts as long as the object, while Code and MatchData are
// replaced at each compile.
struct TRegExpr::TImpl {
  pcre2_code* Code = nullptr;
  pcre2_match_data* MatchData = nullptr;
  pcre2_match_context* Context = nullptr;

  TImpl() {
    Context = pcre2_match_context_create(nullptr);
    if (Context == nullptr) throw std::bad_alloc();
    pcre2_set_match_limit(Context, MatchLimit);
    pcre2_set_depth_limit(Context, DepthLimit);
  }
  ~TImpl() {
    Release();
    pcre2_match_context_free(Context);
  }
  // The PCRE2 free functions accept null, and clearing the pointers lets the destructor release
  // again after a compile that threw.
  void Release() {
    pcre2_match_data_free(MatchData);
    pcre2_code_free(Code);
    MatchData = nullptr;
    Code = nullptr;
  }
};

TRegExpr::TRegExpr() : FImpl(std::make_unique<TImpl>()) {}
// Defined here because unique_ptr needs the complete TImpl to delete it.
TRegExpr::~TRegExpr() = default;

void TRegExpr::SetExpression(std::string_view expression) {
  // Setting the same compiled pattern again keeps the last match too, so ExecNext can still go on.
  if (FCompiled && expression == FExpression) return;
  FExpression = expression;
  FCompiled = false;
  FMatched = false;
}

void TRegExpr::SetModifierI(bool on) {
  if (on == FModifierI) return;
  FModifierI = on;
  FCompiled = false;
  FMatched = false;
}

void TRegExpr::Compile() {
  if (FCompiled) return;
  FImpl->Release();
  const TTranslation t = Translate(FExpression);
  // NEVER_UTF and NEVER_UCP stop a pattern from switching to characters by itself, with a leading
  // (*UTF) for instance, which would break the one-byte rule.
  uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
  if (FModifierI) options |= PCRE2_CASELESS;
  int code = 0;
  PCRE2_SIZE offset = 0;
  FImpl->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(t.Text.data()), t.Text.size(), options,
                              &code, &offset, nullptr);
  if (FImpl->Code == nullptr) {
    // For \s) the closing parenthesis is translated byte 22 but pattern index 2, so it is reported
    // as pos 3. An offset at the end of the translation maps to the pattern's length.
    const size_t origin = offset < t.Origin.size() ? t.Origin[offset] : FExpression.size();
    const size_t read = std::min(origin + 1, FExpression.size());
    throw ERegExpr("TRegExpr(comp): " + Describe(code, t, offset) + " (pos " +
                       std::to_string(read) + ")",
                   code, static_cast<ptrdiff_t>(read));
  }
  // Sized from this pattern, so there is an offset pair for each group and a successful match
  // never returns 0.
  FImpl->MatchData = pcre2_match_data_create_from_pattern(FImpl->Code, nullptr);
  if (FImpl->MatchData == nullptr) throw std::bad_alloc();
  uint32_t groups = 0;
  pcre2_pattern_info(FImpl->Code, PCRE2_INFO_CAPTURECOUNT, &groups);
  FGroupCount = static_cast<int>(groups);
  // Set last: a throw above leaves the pattern uncompiled, and the next call tries afresh.
  FCompiled = true;
}

// start is a 0-based offset into the whole input. Passing the whole rather than a suffix keeps ^
// from matching at start and lets lookbehind see earlier bytes.
bool TRegExpr::Search(size_t start) {
  FMatched = false;
  const int rc = pcre2_match(FImpl->Code, reinterpret_cast<PCRE2_SPTR>(FInput.data()),
                             FInput.size(), start, 0, FImpl->MatchData, FImpl->Context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // Exceeding the match or depth limit arrives here as well, and is raised rather than taken for
  // no match.
  if (rc < 0) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(rc, buffer, sizeof buffer);
    throw ERegExpr(std::string("TRegExpr(exec): ") + reinterpret_cast<const char*>(buffer), rc, 0);
  }
  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(FImpl->MatchData);
  const int reported = std::min(FGroupCount, MaxGroup);
  FStarts.assign(static_cast<size_t>(reported) + 1, -1);
  FLengths.assign(static_cast<size_t>(reported) + 1, -1);
  // rc is one more than the highest group that took part. With (a)|(b)|(c) on "b" it is 3: group 1
  // is unset, group 2 gets 0 and 1, and group 3 keeps its -1.
  for (int n = 0; n <= reported && n < rc; ++n) {
    if (vector[2 * n] == PCRE2_UNSET) continue;
    FStarts[n] = static_cast<ptrdiff_t>(vector[2 * n]);
    FLengths[n] = static_cast<ptrdiff_t>(vector[2 * n + 1] - vector[2 * n]);
  }
  FMatched = true;
  return true;
}

bool TRegExpr::Exec(std::string_view input) {
  // Compiling comes first, so a faulty pattern throws before FInput is replaced.
  Compile();
  FInput = input;
  return Search(0);
}

bool TRegExpr::ExecNext() {
  if (!FMatched) return false;
  size_t start = static_cast<size_t>(FStarts[0] + FLengths[0]);
  // Without this step an empty match would be found at the same place forever.
  if (FLengths[0] == 0) ++start;
  // A start equal to the size is still searched, as an empty match may stand there: x* on "ab"
  // matches at offsets 0, 1 and 2, then stops at 3.
  if (start > FInput.size()) {
    FMatched = false;
    return false;
  }
  return Search(start);
}

ptrdiff_t TRegExpr::MatchPos(int n) const {
  if (!FMatched || n < 0 || n >= static_cast<int>(FStarts.size()) || FStarts[n] < 0) return -1;
  return FStarts[n] + 1;
}

ptrdiff_t TRegExpr::MatchLen(int n) const {
  if (!FMatched || n < 0 || n >= static_cast<int>(FLengths.size())) return -1;
  return FLengths[n];
}

Text TRegExpr::Match(int n) const {
  const ptrdiff_t pos = MatchPos(n);
  // An absent group and one that matched nothing both give an empty text; MatchPos tells them
  // apart.
  if (pos < 0) return {};
  return FInput.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(FLengths[n]));
}
