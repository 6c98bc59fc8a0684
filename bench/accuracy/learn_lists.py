#!/usr/bin/python3
"""Learns word lists of a language profile of the extended rules, from
the sentence-split training sets (one gold sentence per line), and
writes them into the profile's files (engine/rules/lang/CODE/):

  abbreviations-ending.txt  words ending in a period that mostly go on
  abbreviations-inner.txt   after it: those seen ending a sentence too go
                            to the first (a cut only before a starter),
                            those never seen ending one to the second
  starters.txt              capitalised words that mostly open a sentence
                            when they occur: «The», «I», «We»

Each file keeps what stands above its «# learned» line: the entries kept
by hand. A word kept by hand in either abbreviations file is not learned
into the other, so the files stay the one truth of a word's kind.

Only the training sets may feed it; the development sets check what it
learnt.

  bench/accuracy/learn_lists.py [--lang CODE] SET...
  bench/accuracy/learn_lists.py ../shared/gold/ewt-train ../shared/gold/gum-train
"""
import collections
import os
import re
import sys

OPENERS = "\"'([{“‘«"
CLOSERS = "\"')]}”’»"
# A letter of any script, «é» and «ñ» as «e» and «n»; a letter is
# word-forming and neither a digit nor an underscore.
LETTER = r"[^\W\d_]"
WORD_WITH_PERIOD = re.compile(rf"^{LETTER}(?:(?:{LETTER}|['\-])*|(?:\.{LETTER})*)\.$")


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
    sources = " ".join(os.path.basename(s.rstrip("/")) for s in sets)
    kept = set()
    for name in ("abbreviations-ending.txt", "abbreviations-inner.txt"):
        kept.update(entries(hand_part(os.path.join(out_dir, name))))
    learned = [(w, c) for w, c in sorted(abbreviations) if w not in kept]
    write_learned(os.path.join(out_dir, "abbreviations-ending.txt"), sources,
                  [w for w, c in learned if c == "final"])
    write_learned(os.path.join(out_dir, "abbreviations-inner.txt"), sources,
                  [w for w, c in learned if c == "inner"])
    starters_file = os.path.join(out_dir, "starters.txt")
    hand_starters = entries(hand_part(starters_file))
    write_learned(starters_file, sources, [w for w in starters if w not in hand_starters])


LEARNED = "# learned by bench/accuracy/learn_lists.py from: "


def hand_part(path):
    """The lines of a profile file above its «# learned» line."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines(keepends=True)
    except FileNotFoundError:
        return []
    for i, line in enumerate(lines):
        if line.startswith(LEARNED):
            return lines[:i]
    return lines


def entries(lines):
    return {l.strip() for l in lines if l.strip() and not l.startswith("#")}


def write_learned(path, sources, words):
    head = hand_part(path)
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(head)
        f.write(LEARNED + sources + "\n")
        for word in words:
            f.write(word + "\n")


if __name__ == "__main__":
    args = sys.argv[1:]
    lang = "en"
    if args[:1] == ["--lang"] and len(args) > 1:
        lang, args = args[1], args[2:]
    if not args:
        sys.exit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    # The lists are the engine's data: they live beside the rules that use them.
    main(args, os.path.join(here, "..", "..", "engine", "rules", "lang", lang))
