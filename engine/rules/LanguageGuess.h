// Which language a paragraph is written in, told from its letters alone:
// the scripts its letters belong to (Han, kana, Cyrillic, Latin) and,
// among the languages of one script, how many of its words are among the
// few hundred most frequent words of each (lang/CODE/frequent-words.txt,
// learned from treebank training text by
// bench/accuracy/learn_frequent_words.py).
//
//   kana among the letters              ja
//   Han without kana                    zh
//   a script one language's words use   that language (Cyrillic: ru)
//   a script several languages' use     the one whose frequent words the
//                                       paragraph's words are most likely
//                                       drawn from (Latin: en, de, fr,
//                                       es, pt)
//
// «Der Vertrag gilt ab dem 3. Oktober für alle Mitglieder.» is de; «Il a
// signé le contrat hier.» is fr; «Hola, amigo.» is too short to tell (one
// known word), and so is a line of names and numbers.
//
// Only the first 256 bytes of a paragraph are read (a word that straddles
// them is read whole), and reading stops as soon as what was read is
// decisive: the guess costs a few hundred instructions a paragraph and
// allocates nothing. Words of more than eight bytes are looked up in no
// list. Safe from any thread; the first call reads the profiles' lists.
#pragma once

#include "base/TextMode.h"

#include <string_view>

namespace LanguageGuess {

// The code of the language of text (a profile's code, LanguageProfile.h,
// pointing at the engine's own copy, TLanguageProfile::BuiltInCodes), read
// in the given text mode; empty when the text is too short, or its words
// too few, to tell. likely is the language the text most probably is in,
// when the caller knows one (the paragraph before's, in a document of
// paragraphs): it is told as soon as the words read lead to it, by less
// than another language would need, so that the common case costs a word
// or two; it is never told while they lead to another.
std::string_view Guess(std::string_view text, TTextMode mode, std::string_view likely = {});

} // namespace LanguageGuess
