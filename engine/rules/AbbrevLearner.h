// Abbreviations learned from the user's own texts, without supervision: a
// word that is seen before a period, and whose period is rarely a
// sentence's end by the evidence of the texts themselves (how often the
// word comes with a period at all, its length, inner periods, and what the
// next word opens with), is a candidate for abbrev.ini.
//
// The learner reads text handed in (it reads no file), in pieces of whole
// lines, and keeps counts of words only: memory grows with the
// vocabulary, not with the text.
#pragma once

#include "base/TextMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAbbrevList;

struct TAbbrevCandidate {
  std::string Entry;     // as abbrev.ini holds it: «approx.»
  uint64_t Count = 0;    // times it was seen with its period
  uint64_t Without = 0;  // times the word was seen without one
  double Score = 0;      // the evidence that it is an abbreviation; higher is surer
  std::string Example;   // a short piece of text around one use, on one line
};

class TAbbrevLearner {
 public:
  explicit TAbbrevLearner(TTextMode mode = TTextMode::Utf8);
  ~TAbbrevLearner();
  TAbbrevLearner(TAbbrevLearner&&) noexcept;
  TAbbrevLearner& operator=(TAbbrevLearner&&) noexcept;

  // Counts the words of text, which holds whole lines (a piece may end
  // within a line; the next piece then goes on with it).
  void Add(std::string_view text);

  // The candidates, surest first, leaving out the entries known holds
  // (when given).
  std::vector<TAbbrevCandidate> Candidates(const TAbbrevList* known = nullptr) const;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};
