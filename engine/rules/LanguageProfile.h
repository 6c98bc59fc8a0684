// What the extended rules know about a language, as one value read from
// data: the marks that end and open sentences, its quotes and brackets,
// its abbreviations by kind, and the words the rules look up (sentence
// starters, speech verbs, sign-offs, ...). The rules hold no word of any
// language; everything they look up comes from here.
//
// A language's profile is a folder of small text files, one file per
// kind, one entry per line, lines starting with # being comments
// (engine/rules/lang/CODE/; the build carries every folder into the
// engine, so a profile needs no file at run time):
//
//   file                        holds (one a line)
//   marks.txt                   settings, «name<TAB>value»: end-marks,
//                               opening-marks, quotes, brackets,
//                               date-order, blank-after-mark,
//                               ordinal-period, capital-nouns,
//                               spaced-marks, dialogue-dashes,
//                               clause-mark
//   abbreviations-ending.txt    abbreviations that may end a sentence
//   abbreviations-inner.txt     abbreviations that never end one
//   abbreviations-numbered.txt  abbreviations a figure follows (any case)
//   titles.txt                  titles before a name, without a period
//   starters.txt                words that mostly open sentences
//   first-person.txt            «I» and its forms: capitals, no names
//   speech-verbs.txt            verbs of saying, for speech tags
//   casual-words.txt            what casual writing puts in lower case
//   sign-offs.txt, greetings.txt  what closes and opens mail
//   labels.txt                  words a number or a letter names a thing by
//   clock-words.txt             what follows a clock time in a mail stamp
//   quote-continuations.txt     in a language written without blanks
//                               between sentences, what goes on with the
//                               sentence right after a quotation closed
//                               behind its end mark: «「…。」と»
//   frequent-words.txt          the language's most frequent words, most
//                               frequent first, for the language guess
//                               (LanguageGuess.h); learned from training
//                               text
//
// To add a kind of entry: a file here, a member below, a row of
// KindFiles in LanguageProfile.cpp, and the rule that asks it.
#pragma once

#include "rules/AbbrevList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A set of words, looked up whole and exactly: most words are turned away
// by their first byte and length alone. With FoldCase the entries are
// written in lower case and a capital of ASCII, Latin-1 or Cyrillic in a
// word matches its lower case: «Nr.», «NR.» and «nr.», «Рис.» and
// «рис.».
class TWordSet {
 public:
  void Assign(const std::vector<std::string_view>& words, bool foldCase = false);
  bool Holds(std::string_view word) const;
  size_t Count() const { return FList.Count(); }
  std::string_view operator[](size_t i) const { return FList[i]; }
  const TAbbrevList& List() const { return FList; }

 private:
  TAbbrevList FList;
  bool FFoldCase = false;
  size_t FLongest = 0;
};

// Marks of a few bytes each (UTF-8), told at a place by their first byte
// and then compared whole.
class TMarkSet {
 public:
  void Add(std::string_view mark);
  // The bytes of the mark at text[at] (at < end), or 0.
  size_t At(const char* text, size_t at, size_t end) const {
    const uint8_t kind = FFirst[static_cast<unsigned char>(text[at])];
    if (kind == 0) return 0;
    if (kind == One) return 1;
    // Letters of the scripts whose marks share their first byte (kana
    // and 「」 both open with E3) are told apart by the second.
    if (at + 1 < end && !SecondMayBe(static_cast<unsigned char>(text[at + 1])))
      return kind == Both ? 1 : 0;
    return LongAt(text, at, end);
  }
  bool Holds(std::string_view mark) const;
  // Whether a mark opens with the byte: most bytes are turned away here.
  bool MayStartWith(char byte) const { return FFirst[static_cast<unsigned char>(byte)] != 0; }
  const std::vector<std::string>& Marks() const { return FMarks; }

 private:
  static constexpr uint8_t One = 1, Longer = 2, Both = 3;
  size_t LongAt(const char* text, size_t at, size_t end) const;
  bool SecondMayBe(unsigned char byte) const {
    return (FSecond[byte >> 6] >> (byte & 63) & 1) != 0;
  }
  std::array<uint8_t, 256> FFirst{};
  std::array<uint64_t, 4> FSecond{}; // the second bytes of the marks longer than one
  std::vector<std::string> FMarks;
};

enum class TDateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// A profile that cannot be read: its text names the file and the line.
class EProfile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TLanguageProfile {
 public:
  // The profile of code from its files' texts, by file name («marks.txt»:
  // its text). A missing file is an empty kind; an unknown file, a
  // setting that is no setting, or a word in two abbreviation kinds
  // throws EProfile.
  static TLanguageProfile Read(std::string_view code,
                               const std::map<std::string, std::string_view, std::less<>>& files);
  // The profile the engine carries for code («en»), read once and shared;
  // nullptr for a code it carries none for.
  static std::shared_ptr<const TLanguageProfile> BuiltIn(std::string_view code);
  // The codes of the profiles the engine carries.
  static std::vector<std::string_view> BuiltInCodes();

  std::string Code;

  TMarkSet EndMarks;     // . ! ?
  TMarkSet OpeningMarks; // none in English
  TMarkSet OpeningQuotes, ClosingQuotes, OpeningBrackets, ClosingBrackets;
  TDateOrder DateOrder = TDateOrder::MonthDayYear;
  bool BlankAfterMark = true;
  // Whether an ordinal is written as a figure and a period: «am 3.
  // Oktober», «der 2. Weltkrieg», «Ludwig XIV.» (marks.txt:
  // ordinal-period).
  bool OrdinalPeriod = false;
  // Whether every noun is written with a capital: a figure and a
  // capitalised word after a sentence's end are a count and its noun,
  // «… genossen. 7 Tage später», never a note number (capital-nouns).
  bool CapitalNouns = false;
  // Whether the language sets a blank, often a no-break one, before ? !
  // ; : and inside « »: «Fini ! » Puis». A closing quote after a blank
  // then still closes, and a ? or ! set off by blanks is no sign of
  // casual writing. No in English.
  bool SpacedMarks = false;
  // The dashes that open the narrator's words in dialogue, «—¿Vienes?
  // —preguntó.», «— Стой! — крикнул он.»: behind an end mark, one that a
  // lower-case word follows goes on with the sentence. None in English.
  TMarkSet DialogueDashes;
  // The mark that ends a clause, after which the language writes the next
  // word in lower case, «;»: a sentence starter in capitals behind it
  // opens a new sentence. One ASCII byte, or 0 for none (English).
  char ClauseMark = 0;

  TWordSet EndingAbbreviations, InnerAbbreviations;
  TWordSet NumberedAbbreviations; // any letter case
  TWordSet Titles, Starters, FirstPerson, SpeechVerbs, CasualWords;
  TWordSet SignOffs, Greetings, Labels, ClockWords;
  TWordSet QuoteContinuations;

  // The end marks of more than one byte that a cleaned line can hold
  // (not those the clean-up folds, FoldedEndMarks), and the bytes they
  // open with, for the search of a line's places: «．» in Chinese.
  TMarkSet WideEndMarks;
  std::string WideEndLeads;
  TWordSet FrequentWords; // in lower case, by rank: FrequentWords[0] is the most frequent

  // Whether the bytes of an opening quote or bracket, or an opening mark,
  // are at text[at]: their length, or 0.
  size_t OpenerAt(const char* text, size_t at, size_t end) const {
    if (const size_t n = OpeningQuotes.At(text, at, end)) return n;
    if (const size_t n = OpeningBrackets.At(text, at, end)) return n;
    return OpeningMarks.At(text, at, end);
  }

  // The casual words by their first two bytes (a blank or a quote as the
  // second when the word is one letter): a test that turns away nearly
  // every other word before the set is asked.
  // The bytes of one of the wide end marks at text[at], or 0.
  size_t WideEndMarkAt(const char* text, size_t at, size_t end) const {
    return WideEndLeads.empty() ? 0 : WideEndMarks.At(text, at, end);
  }
  // The first of them in text[from, end), or end.
  size_t NextWideEndMark(const char* text, size_t from, size_t end) const;
  // Whether a word of QuoteContinuations opens text[at, end): the
  // language's words are not set off by blanks.
  bool QuoteGoesOnAt(const char* text, size_t at, size_t end) const;

  bool MayBeCasualWord(char first, char second) const {
    return (FCasualSeconds[static_cast<unsigned char>(first)] >> Slot(second) & 1) != 0;
  }
  // The bytes the casual words open with, each once.
  std::string_view CasualFirstBytes() const { return FCasualFirsts; }
  // The first words of the sign-offs and greetings by their first three
  // bytes, for the test that nearly every sentence of prose fails at its
  // first or second byte (Markless::MayOpenPhrase).
  bool MayOpenPhrase(unsigned char first, unsigned char second, unsigned char third) const {
    const unsigned s = Slot(static_cast<char>(second));
    if (s == 26 || (FPhraseSeconds[first] >> s & 1) == 0) return false;
    const unsigned f = Slot(static_cast<char>(first | 0x20));
    if (f == 26) return false;
    return (FPhraseThirds[f * 27 + s] >> Slot(static_cast<char>(third)) & 1) != 0;
  }

 private:
  static unsigned Slot(char c) {
    const unsigned s = static_cast<unsigned char>(c) - unsigned{'a'};
    return s < 26 ? s : 26;
  }
  std::array<uint32_t, 256> FCasualSeconds{};
  std::string FCasualFirsts;
  std::array<uint32_t, 256> FPhraseSeconds{};
  std::array<uint32_t, 26 * 27> FPhraseThirds{};
  void Derive();
};
