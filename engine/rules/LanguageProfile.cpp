/*
 * Turns the text files of a language into one profile value and answers the lookups made on it.
 * Read fills a word set from each list file through KindFiles, refuses a word that is in both the
 * ending and the inner abbreviations, applies the settings of marks.txt, and calls Derive last,
 * because the small filters it builds come from the finished sets. The lookups work from cheap to
 * dear: a byte or length test first, a whole comparison only for what is left. BuiltIn keeps one
 * shared profile for each code behind a mutex; a profile is const once it is there.
 */
#include "rules/LanguageProfile.h"

#include "base/Text.h"
#include "rules/BuiltInLists.h"
#include "rules/TextMarks.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// A word in lower case, for the kinds matched in any letter case: the
// capitals of ASCII, of Latin-1 (À to Þ) and of Cyrillic (Ѐ to Я) in
// UTF-8, whose lower case is as many bytes; any other byte as it is.
void FoldCase(std::string_view word, char* lower) {
  // The caller provides word.size() bytes in lower; no terminator is written. Folding never
  // changes the length, and Assign and Holds both count on that.
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : word[i];
    // C3 leads À to Þ and D0 leads Ѐ to Я. A lead that is the word's last byte stays as copied, so
    // word[i + 1] is never read past the end.
    if ((c != 0xC3 && c != 0xD0) || i + 1 == word.size()) continue;
    const unsigned char next = static_cast<unsigned char>(word[i + 1]);
    unsigned code = (c & 0x1Fu) << 6 | (next & 0x3Fu);
    // Without a continuation byte behind it the lead stays as it is, and the next round treats the
    // following byte on its own.
    if ((next & 0xC0) != 0x80) continue;
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) // À-Þ but ×
      code += 0x20;
    else if (code >= 0x400 && code <= 0x40F) // Ѐ-Џ
      code += 0x50;
    else if (code >= 0x410 && code <= 0x42F) // А-Я
      code += 0x20;
    // The lead is rebuilt too, since it can change: Р is D0 A0, code 0x420, which becomes 0x440
    // and is written as D1 80.
    lower[i] = static_cast<char>(0xC0 | code >> 6);
    lower[++i] = static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The entries of a list file: its lines that are no comments, without
// trailing blanks; empty lines are none.
std::vector<std::string_view> EntriesOf(std::string_view text) {
  // The entries are views into text, not copies, so they are good only as long as its bytes are.
  std::vector<std::string_view> entries;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline ends the loop here; without the npos test, eol + 1 would wrap
    // to 0 and the same line would be read for ever.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The # is looked for before blanks are trimmed: only one in the first column makes a comment,
    // and a # behind a blank belongs to an entry.
    if (line.empty() || line.front() == '#') continue;
    line = TrimBlanks(line);
    if (!line.empty()) entries.push_back(line);
  }
  return entries;
}

std::vector<std::string_view> SplitBlanks(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const size_t from = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    // A run of blanks at the end leaves from at the end of the text, and no empty part is added.
    if (at > from) parts.push_back(text.substr(from, at - from));
  }
  return parts;
}

// The length of the UTF-8 character a byte opens.
size_t CharLength(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// A pair written as its two marks together: «“”», «()».
std::pair<std::string_view, std::string_view> SplitPair(std::string_view pair) {
  // The pair must not be empty, which holds for the parts SplitBlanks gives. «“”» is six bytes
  // with a first character of three, so it splits into three and three.
  const size_t first = CharLength(static_cast<unsigned char>(pair[0]));
  // A lone mark comes back with an empty second half, which Read refuses.
  if (first >= pair.size()) return {pair, {}};
  return {pair.substr(0, first), pair.substr(first)};
}

// Which member each file fills, and whether its words fold case.
struct TKindFile {
  std::string_view File;
  TWordSet TLanguageProfile::*Set;
  bool FoldCase;
};
// Read finds a file's row by its exact name and refuses a name without one. The order of the rows
// has no effect.
constexpr TKindFile KindFiles[] = {
    {"abbreviations-ending.txt", &TLanguageProfile::EndingAbbreviations, false},
    {"abbreviations-inner.txt", &TLanguageProfile::InnerAbbreviations, false},
    {"abbreviations-numbered.txt", &TLanguageProfile::NumberedAbbreviations, true},
    {"titles.txt", &TLanguageProfile::Titles, false},
    {"starters.txt", &TLanguageProfile::Starters, false},
    {"first-person.txt", &TLanguageProfile::FirstPerson, false},
    {"speech-verbs.txt", &TLanguageProfile::SpeechVerbs, false},
    {"casual-words.txt", &TLanguageProfile::CasualWords, false},
    {"sign-offs.txt", &TLanguageProfile::SignOffs, false},
    {"greetings.txt", &TLanguageProfile::Greetings, false},
    {"labels.txt", &TLanguageProfile::Labels, true},
    {"clock-words.txt", &TLanguageProfile::ClockWords, false},
    {"quote-continuations.txt", &TLanguageProfile::QuoteContinuations, false},
    {"frequent-words.txt", &TLanguageProfile::FrequentWords, false},
};
constexpr std::string_view MarksFile = "marks.txt";

} // namespace

void TWordSet::Assign(const std::vector<std::string_view>& words, bool foldCase) {
  TLineList lines;
  FLongest = 0;
  for (const std::string_view word : words) {
    if (foldCase) {
      std::string lower(word.size(), ' ');
      FoldCase(word, lower.data());
      lines.Add(lower);
    } else {
      lines.Add(word);
    }
    // The size before folding serves for both branches, as a folded word has as many bytes.
    FLongest = std::max(FLongest, word.size());
  }
  FList.Assign(std::move(lines));
  FFoldCase = foldCase;
}

bool TWordSet::Holds(std::string_view word) const {
  // FLongest is 0 in an empty set, so every word is turned away here.
  if (word.empty() || word.size() > FLongest) return false;
  if (!FFoldCase) return FList.IndexOf(word) != -1;
  // Folding into a buffer on the stack spares an allocation for each lookup. It also sets a limit:
  // a folding set finds no word of more than 64 bytes.
  char lower[64];
  if (word.size() > sizeof lower) return false;
  FoldCase(word, lower);
  return FList.IndexOf(std::string_view(lower, word.size())) != -1;
}

void TMarkSet::Add(std::string_view mark) {
  if (mark.empty() || Holds(mark)) return;
  FMarks.emplace_back(mark);
  // A byte that opens both a one-byte mark and a longer one ends up with both bits, the value Both
  // that At tests for.
  FFirst[static_cast<unsigned char>(mark[0])] |= mark.size() == 1 ? One : Longer;
  if (mark.size() > 1) {
    const auto second = static_cast<unsigned char>(mark[1]);
    // A 256-bit map in four words: for second byte 0x80, word 2, bit 0. The seconds of all long
    // marks share it, so a hit only means maybe, and LongAt compares the whole mark.
    FSecond[second >> 6] |= uint64_t{1} << (second & 63);
  }
}

bool TMarkSet::Holds(std::string_view mark) const {
  return std::find(FMarks.begin(), FMarks.end(), mark) != FMarks.end();
}

size_t TMarkSet::LongAt(const char* text, size_t at, size_t end) const {
  // Long marks are tried in the order they were added, and the first that fits wins, not the
  // longest. The size is checked against end before any comparison, so nothing behind end is read.
  for (const std::string& mark : FMarks)
    if (mark.size() > 1 && mark.size() <= end - at && text[at] == mark[0] &&
        std::string_view(text + at, mark.size()) == mark)
      return mark.size();
  // No long mark fits, but the byte may be a mark alone: with «.» and «...» in the set, two
  // periods before end give 1.
  return (FFirst[static_cast<unsigned char>(text[at])] & One) != 0 ? 1 : 0;
}

TLanguageProfile
TLanguageProfile::Read(std::string_view code,
                       const std::map<std::string, std::string_view, std::less<>>& files) {
  TLanguageProfile profile;
  profile.Code = code;
  // Always throws. The code after a call relies on that, such as the use of kind once it has been
  // checked.
  const auto fail = [&](std::string_view file, std::string_view what) {
    throw EProfile("the " + std::string(code) + " profile's " + std::string(file) + ": " +
                   std::string(what));
  };
  for (const auto& [name, text] : files) {
    if (name == MarksFile) continue;
    const auto kind = std::find_if(std::begin(KindFiles), std::end(KindFiles),
                                   [&file = name](const TKindFile& k) { return k.File == file; });
    if (kind == std::end(KindFiles)) fail(name, "no such kind of entry");
    (profile.*(kind->Set)).Assign(EntriesOf(text), kind->FoldCase);
  }
  // A word is of one abbreviation kind: a file, not the order of
  // lookups, says which.
  for (size_t i = 0; i < profile.EndingAbbreviations.Count(); ++i)
    if (profile.InnerAbbreviations.Holds(profile.EndingAbbreviations[i]))
      fail("abbreviations-ending.txt",
           "\"" + std::string(profile.EndingAbbreviations[i]) + "\" is an inner one too");

  // Without a marks.txt the settings keep the defaults of their members.
  if (const auto marks = files.find(MarksFile); marks != files.end()) {
    for (const std::string_view line : EntriesOf(marks->second)) {
      // A line without a tab is all name, with an empty value: a list of marks then gains nothing,
      // clause-mark becomes none, and a yes-or-no setting or date-order throws.
      const size_t tab = line.find('\t');
      const std::string_view name = TrimBlanks(line.substr(0, tab));
      const std::string_view value =
          tab == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(tab + 1));
      const std::vector<std::string_view> parts = SplitBlanks(value);
      if (name == "end-marks") {
        for (const std::string_view m : parts) profile.EndMarks.Add(m);
      } else if (name == "opening-marks") {
        for (const std::string_view m : parts) profile.OpeningMarks.Add(m);
      } else if (name == "quotes" || name == "brackets") {
        for (const std::string_view pair : parts) {
          const auto [open, close] = SplitPair(pair);
          // What follows the first mark must be exactly one character, so both a lone mark and
          // three marks in a row throw.
          if (close.empty() || CharLength(static_cast<unsigned char>(close[0])) != close.size())
            fail(MarksFile, "\"" + std::string(pair) + "\" is no pair of two marks");
          (name == "quotes" ? profile.OpeningQuotes : profile.OpeningBrackets).Add(open);
          (name == "quotes" ? profile.ClosingQuotes : profile.ClosingBrackets).Add(close);
        }
      } else if (name == "date-order") {
        if (value == "month-day-year")
          profile.DateOrder = TDateOrder::MonthDayYear;
        else if (value == "day-month-year")
          profile.DateOrder = TDateOrder::DayMonthYear;
        else if (value == "year-month-day")
          profile.DateOrder = TDateOrder::YearMonthDay;
        else
          fail(MarksFile, "no date order \"" + std::string(value) + "\"");
      } else if (name == "blank-after-mark") {
        if (value != "yes" && value != "no")
          fail(MarksFile, "blank-after-mark is yes or no, not \"" + std::string(value) + "\"");
        profile.BlankAfterMark = value == "yes";
      } else if (name == "ordinal-period" || name == "capital-nouns") {
        if (value != "yes" && value != "no")
          fail(MarksFile, std::string(name) + " is yes or no, not \"" + std::string(value) + "\"");
        (name == "ordinal-period" ? profile.OrdinalPeriod : profile.CapitalNouns) = value == "yes";
      } else if (name == "spaced-marks") {
        if (value != "yes" && value != "no")
          fail(MarksFile, "spaced-marks is yes or no, not \"" + std::string(value) + "\"");
        profile.SpacedMarks = value == "yes";
      } else if (name == "dialogue-dashes") {
        for (const std::string_view m : parts) profile.DialogueDashes.Add(m);
      } else if (name == "clause-mark") {
        if (value.size() > 1 || (value.size() == 1 && static_cast<unsigned char>(value[0]) >= 0x80))
          fail(MarksFile, "clause-mark is one ASCII mark, not \"" + std::string(value) + "\"");
        profile.ClauseMark = value.empty() ? 0 : value[0];
      } else {
        fail(MarksFile, "no setting \"" + std::string(name) + "\"");
      }
    }
  }
  // Comes after both the word files and the marks, since it reads EndMarks, CasualWords, SignOffs
  // and Greetings.
  profile.Derive();
  return profile;
}

void TLanguageProfile::Derive() {
  for (const std::string& mark : EndMarks.Marks())
    if (mark.size() > 1 &&
        std::find(std::begin(TextMarks::FoldedEndMarks), std::end(TextMarks::FoldedEndMarks),
                  mark) == std::end(TextMarks::FoldedEndMarks)) {
      WideEndMarks.Add(mark);
      // Each lead byte is kept once, so that NextWideEndMark scans the text once for each
      // different byte.
      if (WideEndLeads.find(mark[0]) == std::string::npos) WideEndLeads += mark[0];
    }
  // The casual words by their first byte and the slot of their second.
  for (size_t i = 0; i < CasualWords.Count(); ++i) {
    const std::string_view w = CasualWords[i];
    // Bits 0 to 25 stand for a second byte a to z, bit 26 for any other. «im» sets bit 12 for i; a
    // one-letter word sets bit 26, which a blank or a quote behind it matches.
    FCasualSeconds[static_cast<unsigned char>(w[0])] |= uint32_t{1}
                                                        << Slot(w.size() > 1 ? w[1] : ' ');
    if (FCasualFirsts.find(w[0]) == std::string::npos) FCasualFirsts += w[0];
  }
  // The first words of the sign-offs and greetings, by their first byte
  // in either case and their second and third letters.
  for (const TWordSet* set : {&SignOffs, &Greetings})
    for (size_t i = 0; i < set->Count(); ++i) {
      const std::string_view phrase = (*set)[i];
      const std::string_view f = phrase.substr(0, phrase.find(' '));
      // MayOpenPhrase turns away any second byte outside a to z, so bits for such a word would
      // never be read.
      if (f.size() < 2 || Slot(f[1]) == 26) continue;
      const unsigned char first = static_cast<unsigned char>(f[0]);
      FPhraseSeconds[first] |= uint32_t{1} << Slot(f[1]);
      if (Slot(f[0]) < 26) FPhraseSeconds[first - 'a' + 'A'] |= uint32_t{1} << Slot(f[1]);
      // The row is found by the lower-case first letter and so serves both cases. «best» sets bit
      // 18 (s) in cell 1 * 27 + 4 = 31; a two-letter word sets bit 26, for a third byte that is no
      // letter a to z.
      if (Slot(f[0]) < 26)
        FPhraseThirds[Slot(f[0]) * 27 + Slot(f[1])] |= uint32_t{1}
                                                       << (f.size() > 2 ? Slot(f[2]) : 26);
    }
}

size_t TLanguageProfile::NextWideEndMark(const char* text, size_t from, size_t end) const {
  // The nearest mark found so far, which is also where the search for the next lead stops: a later
  // lead can only bring it nearer.
  size_t first = end;
  for (const char lead : WideEndLeads)
    for (size_t at = from; at < first;) {
      const void* found = std::memchr(text + at, lead, first - at);
      if (found == nullptr) break;
      at = static_cast<size_t>(static_cast<const char*>(found) - text);
      // The test gets end, not first, so a mark is compared whole even where it reaches beyond the
      // range being searched.
      if (WideEndMarks.At(text, at, end) > 1) {
        first = at;
        break;
      }
      // The lead byte opened some other character here; the search goes on one byte further.
      ++at;
    }
  return first;
}

bool TLanguageProfile::QuoteGoesOnAt(const char* text, size_t at, size_t end) const {
  if (QuoteContinuations.Count() == 0) return false;
  // A word of up to four characters.
  size_t to = at;
  for (int chars = 0; chars < 4 && to < end; ++chars) {
    // The min keeps a character cut off by end inside the range. Prefixes of one to four
    // characters are tried, shortest first: «と» is found after one, at three bytes.
    to += std::min(CharLength(static_cast<unsigned char>(text[to])), end - to);
    if (QuoteContinuations.Holds(std::string_view(text + at, to - at))) return true;
  }
  return false;
}

std::shared_ptr<const TLanguageProfile> TLanguageProfile::BuiltIn(std::string_view code) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const TLanguageProfile>, std::less<>> read;
  // Held through the reading as well, so two threads asking for the same new code cannot both read
  // it. If Read throws, nothing is stored and the next call tries again.
  const std::lock_guard<std::mutex> hold(lock);
  if (const auto known = read.find(code); known != read.end()) return known->second;
  std::map<std::string, std::string_view, std::less<>> files;
  for (size_t i = 0; i < ProfileFileCount; ++i)
    if (ProfileFiles[i].Code == code)
      files[std::string(ProfileFiles[i].File)] = ProfileFiles[i].Text;
  // An unknown code is not remembered; each call for it walks the table again.
  if (files.empty()) return nullptr;
  auto profile = std::make_shared<const TLanguageProfile>(Read(code, files));
  // The map's own reference keeps the profile alive when callers let go of theirs.
  read.emplace(std::string(code), profile);
  return profile;
}

std::vector<std::string_view> TLanguageProfile::BuiltInCodes() {
  // Codes come in the order the table first names them, each once however many files it has.
  std::vector<std::string_view> codes;
  for (size_t i = 0; i < ProfileFileCount; ++i)
    if (std::find(codes.begin(), codes.end(), ProfileFiles[i].Code) == codes.end())
      codes.push_back(ProfileFiles[i].Code);
  return codes;
}
