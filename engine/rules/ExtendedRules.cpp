#include "rules/ExtendedRules.h"

#include "base/Text.h"
#include "rules/BuiltInLists.h"
#include "rules/Matchers.h"

#include <cstring>
#include <map>
#include <string>

namespace {

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlankOrLetter(char c) {
  return IsUpper(c) || IsLower(c) || IsBlank(c);
}
bool IsEndMark(char c) {
  return c == '.' || c == '!' || c == '?';
}

// Closing quotes: ASCII, and the curly ones in UTF-8 (” ’ »), which the
// clean-up keeps. Returns the bytes the quote takes at text[at], or 0.
inline size_t ClosingQuoteAt(const char* text, size_t at, size_t end) {
  const char c = text[at];
  if (c == '"' || c == '\'') return 1;
  if (static_cast<unsigned char>(c) < 0x80) return 0;
  if (at + 2 < end + 0 && static_cast<unsigned char>(c) == 0xE2 &&
      static_cast<unsigned char>(text[at + 1]) == 0x80) {
    const unsigned char third = static_cast<unsigned char>(text[at + 2]);
    if (third == 0x9D || third == 0x99) return 3;
  }
  if (at + 1 < end && static_cast<unsigned char>(c) == 0xC2 &&
      static_cast<unsigned char>(text[at + 1]) == 0xBB)
    return 2;
  return 0;
}

// Opening quotes and brackets before a word: ASCII, “ ‘ «.
inline size_t OpenerAt(const char* text, size_t at, size_t end) {
  const char c = text[at];
  if (c == '"' || c == '\'' || c == '(' || c == '[' || c == '{') return 1;
  if (static_cast<unsigned char>(c) < 0x80) return 0;
  if (at + 2 < end && static_cast<unsigned char>(c) == 0xE2 &&
      static_cast<unsigned char>(text[at + 1]) == 0x80) {
    const unsigned char third = static_cast<unsigned char>(text[at + 2]);
    if (third == 0x9C || third == 0x98) return 3;
  }
  if (at + 1 < end && static_cast<unsigned char>(c) == 0xC2 &&
      static_cast<unsigned char>(text[at + 1]) == 0xAB)
    return 2;
  return 0;
}

// A footnote mark at text[at]: «[ 12 ]» as the clean-up spaces it, «[12]»,
// or a short note in square brackets without end marks, «[ citation
// needed ]». Returns the bytes it takes, or 0.
size_t FootnoteAt(const char* text, size_t at, size_t end) {
  constexpr size_t Longest = 32;
  if (at >= end || text[at] != '[') return 0;
  for (size_t i = at + 1; i < end && i <= at + Longest; ++i) {
    const char c = text[i];
    if (c == ']') return i > at + 1 ? i + 1 - at : 0;
    if (c == '[' || IsEndMark(c)) return 0;
  }
  return 0;
}

// Built in: abbreviations that often end a sentence too, whatever the
// lists say; after them only a sentence starter gets a cut.
constexpr const char* EndingAbbreviations[] = {"Co.",  "Inc.", "Ltd.", "Corp.", "etc.",
                                               "U.S.", "Jr.",  "Sr.",  "a.m.",  "p.m."};

// Letters with periods between: «U.S», «e.g», «Ph.D».
bool IsDottedLetters(std::string_view word) {
  if (word.size() < 3) return false;
  bool letter = true; // a letter expected
  for (const char c : word) {
    if (letter ? !(IsUpper(c) || IsLower(c)) : c != '.') {
      if (!letter && (IsUpper(c) || IsLower(c))) continue; // «Ph.D»
      return false;
    }
    letter = !letter;
  }
  return word.find('.') != std::string_view::npos;
}

// Words that a number follows: «No. 5», «Fig. 2», «pp. 10». «No.» ends
// many sentences too, so only a digit after it keeps it from cutting.
bool IsCountedNoun(std::string_view word) {
  for (const char* noun : {"No.", "Nos.", "no.", "Fig.", "Figs.", "Vol.", "p.", "pp.", "Ch.",
                           "Sec.", "Art.", "Ex.", "Ph.", "Tel.", "Fax.", "Mob."})
    if (word == noun) return true;
  return false;
}

bool IsNumber(std::string_view word) {
  if (word.empty() || !IsDigit(word.front())) return false;
  for (const char c : word)
    if (!IsDigit(c) && c != ',' && c != '.') return false;
  return true;
}

} // namespace

namespace {

// The lines of a learned list that are no comments.
template <class F> void ForEachEntry(std::string_view list, F take) {
  while (!list.empty()) {
    const size_t eol = list.find('\n');
    const std::string_view line = list.substr(0, eol);
    list = eol == std::string_view::npos ? std::string_view() : list.substr(eol + 1);
    if (!line.empty() && line.front() != '#') take(line);
  }
}

} // namespace

TExtendedRules::TExtendedRules(std::shared_ptr<const TAbbrevList> userList)
    : FUser(std::move(userList)) {
  std::map<std::string, TClass, std::less<>> classes;
  // The learned list: «word<TAB>class» per line.
  ForEachEntry(LearnedAbbreviations, [&](std::string_view line) {
    const size_t tab = line.find('\t');
    if (tab != std::string_view::npos)
      classes[std::string(line.substr(0, tab))] =
          line.substr(tab + 1) == "final" ? TClass::Final : TClass::Inner;
  });
  for (const char* word : EndingAbbreviations) classes[word] = TClass::Final;
  // The user's entries are abbreviations (ClassOf), looked up in the list
  // itself; only the few written with trailing blanks get a copy without.
  TLineList trimmed;
  for (size_t i = 0; i < FUser->Count(); ++i) {
    const std::string_view entry = (*FUser)[i];
    const std::string_view bare = TrimBlanks(entry);
    if (bare.size() < entry.size() && bare.data() == entry.data() && bare.ends_with('.'))
      trimmed.Add(bare);
  }
  FUserTrimmed.Assign(std::move(trimmed));
  TLineList entries;
  for (const auto& [word, cls] : classes) {
    entries.Add(word);
    FClasses.push_back(cls);
  }
  FAbbreviations.Assign(std::move(entries));
  TLineList starters;
  ForEachEntry(LearnedStarters, [&](std::string_view line) { starters.Add(line); });
  FStarters.Assign(std::move(starters));
}

std::optional<TExtendedRules::TClass> TExtendedRules::ClassOf(std::string_view withPeriod) const {
  // One the learned list knows keeps its class, whoever else lists it.
  if (const long known = FAbbreviations.IndexOf(withPeriod); known != -1)
    return FClasses[static_cast<size_t>(known)];
  if (withPeriod.ends_with('.') &&
      (FUser->IndexOf(withPeriod) != -1 || FUserTrimmed.IndexOf(withPeriod) != -1))
    return TClass::Inner;
  return std::nullopt;
}

bool TExtendedRules::IsStarter(std::string_view word) const {
  return !word.empty() && FStarters.IndexOf(word) != -1;
}

TExtendedRules::TDecision TExtendedRules::Decide(const char* text, size_t start, size_t end,
                                                 size_t mark) const {
  TDecision d;
  // The run of marks: «?!», «...».
  size_t at = mark;
  while (at < end && IsEndMark(text[at])) ++at;
  const size_t marksEnd = at;
  const bool ellipsis = marksEnd - mark >= 3 && text[mark] == '.' && text[mark + 1] == '.';
  bool question = false;
  for (size_t i = mark; i < marksEnd; ++i) question |= text[i] == '!' || text[i] == '?';
  // ClosingMarks: quotes and brackets that close what the marks end; the
  // clean-up has put a space before a bracket. Most marks have none, and
  // one space and a letter after them.
  const bool plain = at + 1 < end && text[at] == ' ' && IsBlankOrLetter(text[at + 1]);
  for (; !plain;) {
    if (at < end) {
      if (const size_t q = ClosingQuoteAt(text, at, end)) {
        at += q;
        continue;
      }
      if (text[at] == ')' || text[at] == ']' || text[at] == '}') {
        ++at;
        continue;
      }
    }
    if (at + 1 < end && text[at] == ' ' && (text[at + 1] == ')' || text[at + 1] == ']')) {
      at += 2;
      continue;
    }
    break;
  }
  // FootnoteMark, one or several: «[ 7 ] [ 8 ]».
  while (!plain && at + 1 < end && text[at] == ' ')
    if (const size_t f = FootnoteAt(text, at + 1, end))
      at += 1 + f;
    else
      break;
  d.At = at;
  if (at < end && !IsBlank(text[at])) return d; // «3.5», «end.The»: no place
  // The next word, behind whitespace and opening quotes and brackets.
  size_t next = at;
  while (next < end && IsBlank(text[next])) ++next;
  for (size_t o = 0; next < end && (o = OpenerAt(text, next, end)) != 0;) {
    next += o;
    while (next < end && text[next] == ' ') ++next;
  }
  // The next word itself, for the rules that look it up: «The,» is «The».
  const auto nextWord = [&] {
    size_t nextEnd = next;
    while (nextEnd < end && !IsBlank(text[nextEnd])) ++nextEnd;
    while (nextEnd > next && !(IsUpper(text[nextEnd - 1]) || IsLower(text[nextEnd - 1]) ||
                               IsDigit(text[nextEnd - 1])))
      --nextEnd;
    return std::string_view(text + next, nextEnd - next);
  };
  const char first = next < end ? text[next] : ' ';
  const bool lower = IsLower(first);
  // What can open a sentence: a letter, a digit, a character beyond ASCII;
  // not «,», «)» or a smiley's «:».
  const bool opens =
      IsUpper(first) || lower || IsDigit(first) || static_cast<unsigned char>(first) >= 0x80;

  if (question) {
    d.Rule = TRule::QuestionOrExclamation;
    d.Cut = opens;
    return d;
  }
  if (ellipsis) {
    d.Rule = TRule::Ellipsis;
    d.Cut = IsUpper(first);
    return d;
  }
  // The word before the period, without its opening quotes and brackets.
  size_t word = Matchers::WordStart(text, start, mark);
  for (size_t o = 0; word < mark && (o = OpenerAt(text, word, mark)) != 0;) word += o;
  const std::string_view before(text + word, mark - word);
  const std::string_view withPeriod(text + word, mark + 1 - word);
  if (IsNumber(before)) {
    // A number that opens the sentence, or its line, is a list mark.
    size_t opening = start;
    while (opening < mark && IsBlank(text[opening])) ++opening;
    if (opening == word) {
      d.Rule = TRule::NumberedItem;
      return d;
    }
    d.Rule = TRule::Number;
    d.Cut = IsUpper(first) || !(lower || IsDigit(first));
    return d;
  }
  if (before.size() == 1 && IsUpper(before.front())) {
    d.Rule = TRule::Initial;
    const std::string_view after = nextWord();
    d.Cut = after != "A" && after != "I" && IsStarter(after);
    return d;
  }
  const std::optional<TClass> known = ClassOf(withPeriod);
  if (known || (before.find('.') != std::string_view::npos && IsDottedLetters(before))) {
    const bool ends = !known || *known == TClass::Final;
    d.Rule = ends ? TRule::AbbreviationThatEnds : TRule::Abbreviation;
    d.Cut = ends && IsStarter(nextWord());
    return d;
  }
  if (IsDigit(first) && IsCountedNoun(withPeriod)) {
    d.Rule = TRule::Abbreviation;
    return d;
  }
  d.Rule = TRule::PlainWord;
  d.Cut = opens;
  return d;
}

void TExtendedRules::Cut(const char* text, size_t begin, size_t end, const TOffsets& marks,
                         TOffsets& cuts) const {
  size_t start = begin, from = begin;
  for (size_t i = 0; i < marks.Count(); ++i) {
    const size_t mark = marks[i];
    if (mark < from || mark >= end) continue;
    const TDecision d = Decide(text, start, end, mark);
    from = std::max(d.At, mark + 1);
    if (!d.Cut || d.At >= end) continue;
    cuts.Reserve(1);
    cuts.AddReserved(d.At);
    start = d.At;
  }
}

std::string_view TExtendedRules::RuleName(TRule rule) {
  switch (rule) {
  case TRule::None:
    return "None";
  case TRule::QuestionOrExclamation:
    return "QuestionOrExclamation";
  case TRule::Ellipsis:
    return "Ellipsis";
  case TRule::NumberedItem:
    return "NumberedItem";
  case TRule::Number:
    return "Number";
  case TRule::Initial:
    return "Initial";
  case TRule::Abbreviation:
    return "Abbreviation";
  case TRule::AbbreviationThatEnds:
    return "AbbreviationThatEnds";
  case TRule::PlainWord:
    return "PlainWord";
  }
  return "None";
}
