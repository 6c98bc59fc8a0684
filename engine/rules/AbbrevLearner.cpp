#include "rules/AbbrevLearner.h"

#include "base/Unicode.h"
#include "rules/AbbrevList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

namespace {

// A word longer than this is no abbreviation, and its bytes are not kept.
constexpr size_t LongestWord = 64;

// What the type-based evidence assumes of an abbreviation: its period is
// almost always there.
constexpr double PeriodIfAbbreviation = 0.99;

// The weakest evidence a candidate may have (tuned on the treebanks'
// training texts: bench/accuracy/learn_abbrev.sh), and the fewest times it
// must be seen with its period.
constexpr double Threshold = 2;
constexpr uint64_t FewestUses = 2;

// A pair of words is a collocation when the second follows the first this
// many times more often than it follows a period at all.
constexpr double CollocationRatio = 4;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Closing punctuation that may stand after a word's last letter or period:
// quotes and brackets (as the character model's Close class holds them).
bool IsCloseAt(std::string_view word, size_t at, TTextMode mode) {
  return (Unicode::ClassesAt(word.data(), at, word.size(), mode) & Unicode::Close) != 0;
}

// At most the first 40 bytes of a word, for an example, in whole
// characters.
std::string_view Clip(std::string_view word, TTextMode mode) {
  size_t end = 0;
  while (end < word.size()) {
    const size_t next =
        end + std::max<uint32_t>(Unicode::DecodeAt(word.data(), end, word.size(), mode).Length, 1);
    if (next > 40) break;
    end = next;
  }
  return word.substr(0, end);
}

struct THash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The case of a word's first letter.
enum class TCase : uint8_t { None, Upper, Lower };

} // namespace

struct TAbbrevLearner::TState {
  TTextMode Mode;

  // What is known of a word type: the word in lower case, without its
  // final period.
  struct TType {
    uint32_t WithPeriod = 0, Without = 0;
    // Seen within a sentence (not after an end mark), by first letter.
    uint32_t UpperInside = 0, LowerInside = 0;
    // Seen capitalised right after a word with a period.
    uint32_t UpperAfterPeriod = 0;
    // What followed the word with its period: a word in lower case or
    // punctuation that no sentence starts with («approx.,»).
    uint32_t FollowedByLower = 0;
    // Times it ended a paragraph with its period: a paragraph's end ends
    // its sentence.
    uint32_t EndsParagraph = 0;
    bool NoWord = false; // digits, or signs no word holds
    // The written form with the period seen most (a majority vote).
    std::string Form;
    uint32_t FormVotes = 0;
    std::string Example;
    std::string ExampleForm; // the form the example shows
  };
  std::unordered_map<std::string, uint32_t, THash, std::equal_to<>> Ids;
  std::vector<TType> Types;
  // How often a capitalised word followed a word with a period: by the pair
  // of their types.
  std::unordered_map<uint64_t, uint32_t> Followers;
  uint64_t Words = 0, WithPeriod = 0, UpperAfterPeriod = 0;

  // The part of a piece after its last blank, for the next piece.
  std::string Carry;
  bool CarryTooLong = false;
  // The word before the current one.
  static constexpr uint32_t None = UINT32_MAX;
  uint32_t PeriodType = None; // the word before had a period: its type
  bool AfterEnd = true;       // a sentence may start here
  bool BlankLineSince = false;
  std::string Before, PendingExample; // for examples
  uint32_t PendingType = None;

  explicit TState(TTextMode mode) : Mode(mode) {}

  uint32_t IdOf(std::string_view lower) {
    if (const auto found = Ids.find(lower); found != Ids.end()) return found->second;
    const auto id = static_cast<uint32_t>(Types.size());
    Ids.emplace(std::string(lower), id);
    Types.emplace_back();
    return id;
  }

  // The word in lower case (the capitals of ASCII, of Latin-1 and of
  // Cyrillic; any other character as it is), its first letter's case, and
  // whether it can be no word at all.
  TCase Fold(std::string_view word, std::string& lower, bool& noWord) const {
    lower.assign(word);
    TCase first = TCase::None;
    bool letter = false;
    noWord = false;
    for (size_t at = 0; at < word.size();) {
      const Unicode::TChar c = Unicode::DecodeAt(word.data(), at, word.size(), Mode);
      if ((c.Classes & Unicode::Letter) != 0) {
        if (!letter)
          first = (c.Classes & Unicode::Upper) != 0   ? TCase::Upper
                  : (c.Classes & Unicode::Lower) != 0 ? TCase::Lower
                                                      : TCase::None;
        letter = true;
        if ((c.Classes & Unicode::Upper) != 0) {
          const char32_t code = c.Code;
          if (code >= 'A' && code <= 'Z') {
            lower[at] = static_cast<char>(code - 'A' + 'a');
          } else if (Mode == TTextMode::Utf8 && c.Length == 2 &&
                     ((code >= 0xC0 && code <= 0xDE) || (code >= 0x410 && code <= 0x42F) ||
                      (code >= 0x400 && code <= 0x40F))) {
            const char32_t small = code >= 0x400 && code <= 0x40F ? code + 0x50 : code + 0x20;
            lower[at] = static_cast<char>(0xC0 | small >> 6);
            lower[at + 1] = static_cast<char>(0x80 | (small & 0x3F));
          } else if ((Mode == TTextMode::Latin1 || Mode == TTextMode::Latin9 ||
                      Mode == TTextMode::Cp1252) &&
                     c.Length == 1 && code >= 0xC0 && code <= 0xDE) {
            lower[at] = static_cast<char>(static_cast<unsigned char>(word[at]) + 0x20);
          }
        }
      } else if ((c.Classes & Unicode::Mark) == 0 && c.Code != '.' && c.Code != '-' &&
                 c.Code != '\'') {
        noWord = true; // a digit, a sign, a malformed byte
      }
      at += std::max<uint32_t>(c.Length, 1);
    }
    if (!letter) noWord = true;
    return first;
  }

  void Word(std::string_view word, bool blankLineBefore);
  void EndLine() { Before.clear(); }
};

void TAbbrevLearner::TState::Word(std::string_view word, bool blankLineBefore) {
  // Opening punctuation is no part of the word, closing punctuation after
  // it says what the word ends in.
  while (!word.empty() && IsCloseAt(word, 0, Mode))
    word.remove_prefix(Unicode::DecodeAt(word.data(), 0, word.size(), Mode).Length);
  if (word.empty()) return;
  size_t end = word.size();
  while (end > 0) {
    const size_t at = Unicode::StepBack(word.data(), 0, end, Mode);
    if (!IsCloseAt(word, at, Mode)) break;
    end = at;
  }
  // A comma, colon or semicolon after a period: no sentence ends there.
  bool inner = false;
  if (end > 1 && (word[end - 1] == ',' || word[end - 1] == ';' || word[end - 1] == ':') &&
      word[end - 2] == '.') {
    inner = true;
    --end;
  }
  const std::string_view bare = word.substr(0, end);
  const bool period = !bare.empty() && bare.back() == '.';
  const bool ellipsis = bare.size() > 1 && bare[bare.size() - 2] == '.' && period;
  const char last = bare.empty() ? '\0' : bare.back();
  const bool endMark = (period && !inner) || last == '!' || last == '?';
  std::string_view stem = period ? bare.substr(0, bare.size() - 1) : bare;
  while (!stem.empty() && (stem.back() == ',' || stem.back() == ';' || stem.back() == ':'))
    stem.remove_suffix(1);

  std::string lower;
  bool noWord = true;
  const TCase firstCase = stem.empty() || ellipsis || stem.size() > LongestWord
                              ? TCase::None
                              : Fold(stem, lower, noWord);
  const bool counted = !stem.empty() && !ellipsis && stem.size() <= LongestWord;
  const uint32_t id = counted ? IdOf(lower) : None;
  if (counted) {
    ++Words;
    TType& type = Types[id];
    type.NoWord = type.NoWord || noWord;
    if (!AfterEnd && !blankLineBefore) {
      if (firstCase == TCase::Upper) ++type.UpperInside;
      if (firstCase == TCase::Lower) ++type.LowerInside;
    }
  }

  // What follows a word with a period is evidence of what its period is.
  if (PeriodType != None && blankLineBefore) ++Types[PeriodType].EndsParagraph;
  if (PeriodType != None && !blankLineBefore) {
    TType& before = Types[PeriodType];
    if (firstCase == TCase::Lower) {
      ++before.FollowedByLower;
    } else if (firstCase == TCase::Upper && counted) {
      ++Followers[uint64_t{PeriodType} << 32 | id];
      ++Types[id].UpperAfterPeriod;
      ++UpperAfterPeriod;
    }
  }
  if (PendingType != None) {
    Types[PendingType].Example = PendingExample + " " + std::string(Clip(word, Mode));
    PendingType = None;
  }

  PeriodType = None;
  if (counted) {
    TType& type = Types[id];
    if (period) {
      ++type.WithPeriod;
      ++WithPeriod;
      if (inner)
        ++type.FollowedByLower;
      else
        PeriodType = id;
      // The form the list would hold: the word as written, with its period.
      const std::string_view form = bare;
      if (type.FormVotes == 0) {
        type.Form.assign(form);
        type.FormVotes = 1;
      } else if (type.Form == form) {
        ++type.FormVotes;
      } else {
        --type.FormVotes;
      }
      // An example shows the form the list would hold, once one is seen.
      if (!type.NoWord &&
          (type.Example.empty() || (type.ExampleForm != type.Form && form == type.Form))) {
        type.ExampleForm.assign(form);
        PendingExample = Before.empty() ? std::string(Clip(word, Mode))
                                        : Before + " " + std::string(Clip(word, Mode));
        PendingType = id;
        type.Example = PendingExample; // kept if nothing follows on the line
      }
    } else {
      ++type.Without;
    }
  }
  AfterEnd = endMark;
  Before.assign(Clip(word, Mode));
}

TAbbrevLearner::TAbbrevLearner(TTextMode mode) : FState(std::make_unique<TState>(mode)) {}
TAbbrevLearner::~TAbbrevLearner() = default;
TAbbrevLearner::TAbbrevLearner(TAbbrevLearner&&) noexcept = default;
TAbbrevLearner& TAbbrevLearner::operator=(TAbbrevLearner&&) noexcept = default;

void TAbbrevLearner::Add(std::string_view text) {
  TState& s = *FState;
  size_t at = 0;
  const size_t end = text.size();
  // The word the last piece ended in goes on here.
  if (!s.Carry.empty() || s.CarryTooLong) {
    while (at < end && !IsSpace(text[at])) ++at;
    if (!s.CarryTooLong && s.Carry.size() + at <= LongestWord + 8) {
      s.Carry.append(text.substr(0, at));
    } else {
      s.Carry.clear();
      s.CarryTooLong = true;
    }
    if (at == end) return;
    if (!s.CarryTooLong) s.Word(s.Carry, s.BlankLineSince);
    s.Carry.clear();
    s.CarryTooLong = false;
    s.BlankLineSince = false;
  }
  unsigned lineEnds = 0;
  while (at < end) {
    const char c = text[at];
    if (IsSpace(c)) {
      if (c == '\n') {
        ++lineEnds;
        s.EndLine();
      }
      ++at;
      continue;
    }
    if (lineEnds > 1) s.BlankLineSince = true;
    lineEnds = 0;
    size_t wordEnd = at;
    while (wordEnd < end && !IsSpace(text[wordEnd])) ++wordEnd;
    if (wordEnd == end) {
      s.Carry.assign(text.substr(at, std::min<size_t>(wordEnd - at, LongestWord + 9)));
      s.CarryTooLong = wordEnd - at > LongestWord + 8;
      return;
    }
    if (wordEnd - at <= LongestWord + 8) s.Word(text.substr(at, wordEnd - at), s.BlankLineSince);
    s.BlankLineSince = false;
    at = wordEnd;
  }
  if (lineEnds > 1) s.BlankLineSince = true;
}

std::vector<TAbbrevCandidate> TAbbrevLearner::Candidates(const TAbbrevList* known) const {
  const TState& s = *FState;
  // The word the last piece ended in is whole now; it is weighed as if
  // the text ended there, on a copy, so that Add may still go on.
  TState last = s;
  if (!last.Carry.empty() && !last.CarryTooLong) last.Word(last.Carry, last.BlankLineSince);
  if (last.PeriodType != TState::None) ++last.Types[last.PeriodType].EndsParagraph;
  if (last.Words == 0 || last.WithPeriod == 0) return {};

  // The capitalised words that follow a word's period: those that follow
  // it far more often than they follow any period are bound to it («Dr.
  // Hale»); those that are written in lower case within sentences are
  // sentence starters, capitalised because a sentence began («fine. The»);
  // the end of a paragraph counts as one.
  std::vector<uint64_t> bound(last.Types.size()), starters(last.Types.size());
  for (size_t id = 0; id < last.Types.size(); ++id) starters[id] = last.Types[id].EndsParagraph;
  for (const auto& [pair, count] : last.Followers) {
    const auto word = static_cast<uint32_t>(pair >> 32);
    const auto next = static_cast<uint32_t>(pair & UINT32_MAX);
    const TState::TType& n = last.Types[next];
    const double here = double(count) / last.Types[word].WithPeriod;
    const double anywhere = double(n.UpperAfterPeriod) / double(last.UpperAfterPeriod);
    if (count >= 2 && here > CollocationRatio * anywhere)
      bound[word] += count;
    else if (n.LowerInside > n.UpperInside)
      starters[word] += count;
  }

  const double p = double(last.WithPeriod) / double(last.Words);
  std::vector<TAbbrevCandidate> found;
  for (size_t id = 0; id < last.Types.size(); ++id) {
    const TState::TType& t = last.Types[id];
    if (t.NoWord || t.WithPeriod < FewestUses || t.Form.empty()) continue;
    const double withPeriod = t.WithPeriod, without = t.Without;
    if (withPeriod / (withPeriod + without) <= p) continue;
    // The log-likelihood ratio of «the period belongs to the word» (it is
    // there 99 times in 100) against «the period falls after the word as
    // after any» (the text's share of words with a period).
    const double evidence = 2 * (withPeriod * std::log(PeriodIfAbbreviation / p) +
                                 without * std::log((1 - PeriodIfAbbreviation) / (1 - p)));
    if (evidence <= 0) continue;
    // Abbreviations are short, may hold periods of their own, and are
    // seldom written without their period.
    double letters = 0;
    size_t periods = 0;
    for (size_t at = 0; at + 1 < t.Form.size();
         at += std::max<uint32_t>(
             Unicode::DecodeAt(t.Form.data(), at, t.Form.size(), s.Mode).Length, 1)) {
      if (t.Form[at] == '.')
        ++periods;
      else
        ++letters;
    }
    letters = std::max(letters, 1.0);
    const double typeScore =
        evidence * std::exp(-letters) * double(periods + 1) * std::pow(letters, -without);
    // What follows: a word in lower case or a bound word says the period
    // ended no sentence; a sentence starter says it did. A word that is
    // mostly followed by one in lower case is an abbreviation whatever
    // its length: the more such uses, the surer.
    const double inside = double(t.FollowedByLower + bound[id]) + 1;
    const double lower = double(t.FollowedByLower);
    const double score = typeScore * inside / (inside + double(starters[id])) *
                         (1 + lower / withPeriod * std::log1p(lower));
    if (score < Threshold) continue;
    if (known != nullptr && known->IndexOf(t.Form) != -1) continue;
    found.push_back({t.Form, t.WithPeriod, t.Without, score, t.Example});
  }
  std::sort(found.begin(), found.end(), [](const TAbbrevCandidate& a, const TAbbrevCandidate& b) {
    return a.Score != b.Score ? a.Score > b.Score : a.Entry < b.Entry;
  });
  return found;
}
