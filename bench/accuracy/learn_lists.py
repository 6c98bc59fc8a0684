#!/usr/bin/python3
"""Learns the word lists the extended rules read, from the sentence-split
training sets (one gold sentence per line), and writes them as data:

  abbreviations.txt  words ending in a period that mostly do not end a
                     sentence, with the class the rules use:
                       inner  never seen ending one: no cut after it
                       final  seen ending some: a cut only before a starter
  starters.txt       capitalised words that mostly open a sentence when
                     they occur: «The», «I», «We»

Only the training sets may feed it; the development sets check what it
learnt.

  bench/accuracy/learn_lists.py ../shared/gold/ewt-train ../shared/gold/gum-train
"""
import collections
import os
import re
import sys

OPENERS = "\"'([{“‘«"
CLOSERS = "\"')]}”’»"
WORD_WITH_PERIOD = re.compile(r"^[A-Za-z](?:[A-Za-z'\-]*|(?:\.[A-Za-z])*)\.$")


def tokens_of(sentence):
    return [t for t in sentence.split() if t]


def main(sets, out_dir):
    inner = collections.Counter()
    final = collections.Counter()
    first = collections.Counter()
    elsewhere = collections.Counter()
    for folder in sets:
        with open(os.path.join(folder, "gold.txt"), encoding="utf-8") as f:
            sentences = [line.split() for line in f if line.strip()]
        for words in sentences:
            stripped = [w.lstrip(OPENERS) for w in words]
            # The sentence's last word, behind closing quotes and brackets
            # standing on their own.
            last = len(words) - 1
            while last > 0 and not words[last].strip(CLOSERS + ".!?"):
                last -= 1
            for i, word in enumerate(stripped):
                bare = word.rstrip(CLOSERS)
                if WORD_WITH_PERIOD.match(bare):
                    (final if i == last else inner)[bare] += 1
                if word[:1].isupper() and word.isalpha():
                    (first if i == 0 else elsewhere)[word] += 1
    # An abbreviation is a word that mostly goes on after its period. One
    # seen ending a sentence can end one; which of its uses does is then
    # left to the word after it.
    abbreviations = []
    for word, count in inner.items():
        ends = final[word]
        if count < 2 or count < 4 * ends:
            continue
        stem = word[:-1]
        # Plain lower-case words ending a clause are no abbreviations,
        # unless short: «approx.», «etc.», «vs.».
        if stem.isalpha() and stem.islower() and len(stem) > 4:
            continue
        abbreviations.append((word, "final" if ends > 0 else "inner"))
    starters = sorted(
        w for w, n in first.items() if n >= 5 and n >= 2 * elsewhere[w] and len(w) > 0
    )
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "abbreviations.txt"), "w", encoding="utf-8") as f:
        f.write("# word<TAB>class, learnt by learn_lists.py from: "
                + " ".join(os.path.basename(s) for s in sets) + "\n")
        for word, cls in sorted(abbreviations):
            f.write(f"{word}\t{cls}\n")
    with open(os.path.join(out_dir, "starters.txt"), "w", encoding="utf-8") as f:
        f.write("# learnt by learn_lists.py from: "
                + " ".join(os.path.basename(s) for s in sets) + "\n")
        for word in starters:
            f.write(word + "\n")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    # The lists are the engine's data: they live beside the rules that use them.
    main(sys.argv[1:], os.path.join(here, "..", "..", "engine", "rules", "learned"))
