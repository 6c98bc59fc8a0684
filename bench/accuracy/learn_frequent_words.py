#!/usr/bin/python3
"""Learns each language's most frequent words from the training sets'
raw text and writes them into the language's profile, most frequent first
(engine/rules/lang/CODE/frequent-words.txt). The engine's language guess
(engine/rules/LanguageGuess.cpp) weighs a word of a paragraph by its rank
in each language's list.

A word is what the guess reads as one: a run of letters and combining
marks (an apostrophe, a hyphen or a digit ends it: «l'homme» is «l» and
«homme»; one glued to a digit, a dot, a slash or an at sign is none), with the capitals the guess folds (A-Z, À-Þ, А-Я, Ѐ-Џ) in lower
case; a word that keeps a capital the guess does not fold is left out,
and so is one of more than eight bytes, which the guess does not look up.
Words are ranked by the paragraphs they are found in rather than by
their uses: a name a treebank repeats in a few paragraphs («Obama») tells
a text's topic, not its language, and would pull every text that names it
towards the language of that treebank.

Only training sets may feed it; the development sets check what it
learnt (bench/accuracy/language_guess.sh).

  bench/accuracy/learn_frequent_words.py [--count N] [--gold DIR] [CODE=SET,SET ...]

With no CODE=SET argument, every language of DEFAULT_SETS is learned from
its sets under DIR (default: ../shared/gold beside the repository).
"""
import argparse
import collections
import os
import sys
import unicodedata

DEFAULT_SETS = {
    "en": ["ewt-train", "gum-train"],
    "de": ["de-pud-train"],
    "fr": ["fr-sequoia-train"],
    "es": ["es-pud-train"],
    "pt": ["pt-bosque-train", "pt-gsd-train"],
    "ru": ["ru-pud-train"],
}

# The guess looks up words of at most this many bytes (UTF-8): it reads a
# word as one 64-bit chunk, and the words that tell languages apart are
# short.
LONGEST_WORD = 8

NAMES = {"en": "English", "de": "German", "fr": "French", "es": "Spanish",
         "pt": "Portuguese", "ru": "Russian"}


def fold(ch):
    """The capitals the guess folds, as it folds them."""
    c = ord(ch)
    if 0x41 <= c <= 0x5A or (0xC0 <= c <= 0xDE and c != 0xD7) or 0x410 <= c <= 0x42F:
        return chr(c + 0x20)
    if 0x400 <= c <= 0x40F:
        return chr(c + 0x50)
    return ch


def is_word_char(ch):
    return ch.isalpha() or unicodedata.category(ch) in ("Mn", "Mc", "Me")


def is_cjk(ch):
    c = ord(ch)
    return 0x3040 <= c <= 0x30FF or 0x3400 <= c <= 0x9FFF or 0xF900 <= c <= 0xFAFF or c >= 0x20000


def is_digit(ch):
    return unicodedata.category(ch) == "Nd"


def glues_after(ch):
    """A character that joins the word after it to what stands before."""
    return ch in "./@_\\" or is_digit(ch)


def words_of(line):
    """The words of a line as the guess reads them: a word glued to a
    digit, or to a name's dots, slashes and at signs (an address, a file
    name, «e.g.»), is no word of prose, and is left out."""
    word = []
    spoilt = False
    glue = False
    for i, ch in enumerate(line):
        if is_word_char(ch) and not is_cjk(ch):
            if not word:
                spoilt = glue
            word.append(ch)
            continue
        if word:
            after = line[i + 1] if i + 1 < len(line) else ""
            glued = (ch in "@/_\\0123456789"
                     or (ch == "." and after.isascii() and after.isalnum()))
            if not (spoilt or glued):
                yield "".join(word)
            word = []
        glue = glues_after(ch)
    if word and not spoilt:
        yield "".join(word)


def learn(paths, count):
    """The count words found in the most paragraphs (lines), with the words
    used most as the tie-break: a name a few paragraphs repeat («Obama» in
    a treebank of news) ranks by those few, a word of the language's own
    grammar by all the paragraphs it serves."""
    paragraphs = collections.Counter()
    uses = collections.Counter()
    total = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                seen = set()
                for word in words_of(line):
                    total += 1
                    folded = "".join(fold(ch) for ch in word)
                    if folded != folded.lower():
                        continue  # a capital the guess cannot fold
                    if len(folded.encode("utf-8")) > LONGEST_WORD:
                        continue  # longer than the guess looks up
                    uses[folded] += 1
                    seen.add(folded)
                paragraphs.update(seen)
    ranked = sorted(uses, key=lambda w: (-paragraphs[w], -uses[w], w))
    return ranked[:count], total


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=300,
                        help="words a language keeps (default 300)")
    parser.add_argument("--gold", default=os.path.join(root, "..", "shared", "gold"))
    parser.add_argument("--out", default=os.path.join(root, "engine", "rules", "lang"),
                        help="the profiles' folder")
    parser.add_argument("sets", nargs="*", metavar="CODE=SET,SET")
    args = parser.parse_args()
    chosen = dict(DEFAULT_SETS)
    if args.sets:
        chosen = {}
        for arg in args.sets:
            code, _, names = arg.partition("=")
            chosen[code] = names.split(",")
    for code, names in chosen.items():
        if any(not n.endswith("-train") for n in names):
            sys.exit("learn_frequent_words: only training sets may feed the lists: "
                     + ", ".join(names))
        paths = [os.path.join(args.gold, n, "raw.txt") for n in names]
        words, total = learn(paths, args.count)
        out = os.path.join(args.out, code, "frequent-words.txt")
        with open(out, "w", encoding="utf-8") as f:
            f.write("# The most frequent words of %s text, most frequent first, in lower\n"
                    "# case: the language guess weighs a word by its place here.\n"
                    "# learned by bench/accuracy/learn_frequent_words.py from: %s\n"
                    % (NAMES.get(code, code), " ".join(names)))
            for w in words:
                f.write(w + "\n")
        print("%s: %d words from %d words of text -> %s" % (code, len(words), total, out))


if __name__ == "__main__":
    main()
