// Which language a paragraph is written in, told from its letters alone:
// the scripts its letters belong to (Han, kana, Cyrillic, Latin) and,
// among the languages of one script, how many of its words are among the
// few hundred most frequent words of each (lang/CODE/frequent-words.txt,
// learned from treebank training text).
#pragma once

#include "base/TextMode.h"

#include <string_view>

namespace LanguageGuess {

// The code of the language of text (a profile's code, LanguageProfile.h),
// read in the given text mode; empty when the text is too short, or its
// words too few, to tell.
std::string_view Guess(std::string_view text, TTextMode mode);

} // namespace LanguageGuess
