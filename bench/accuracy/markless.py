#!/usr/bin/python3
"""Lists the sentence boundaries of a training set that no end mark comes
before (a greeting's name, a mail's date stamp, a URL, a separator line),
sorted into the kinds rules could find, with counts and examples, and the
words that most often end such a sentence: what rules for them are learnt
from.

Only the training sets may feed it (it refuses a development set): those
check what was learnt.

  bench/accuracy/markless.py ../shared/gold/ewt-train [--examples N]
"""
import argparse
import collections
import os
import re
import sys

# What ends a sentence with a mark: an end mark, or one closed by quotes
# or brackets. A colon is no end mark: a heading or a form field ends so.
MARKED = re.compile(r"[.!?…][\"'”’)\]]*$")

# The kinds, tried in order: the first that fits names a boundary. Each
# looks at the end of the sentence before and the start of the one after.
KINDS = [
    ("greeting or sign-off",
     lambda end, start: re.search(
         r"(?i)(^|\s)(regards|thanks|thank you|cheers|sincerely|best|love|hi|hello|hey|dear)"
         r"\b[^.!?]{0,30}$", end)),
    ("date or time stamp",
     lambda end, start: re.search(
         r"(?i)(\d{1,2}:\d\d(:\d\d)?\s*([ap]\.?m\.?)?|\b(19|20)\d\d|"
         r"\b(mon|tue|wed|thu|fri|sat|sun)[a-z]*,?)\s*$", end)),
    ("address or URL",
     lambda end, start: re.search(r"(>|https?://\S+|www\.\S+|\S+@\S+)\s*$", end)),
    ("separator run",
     lambda end, start: re.search(r"([=_\-*~#])\1{2,}\s*$", end) or
     re.match(r"\s*([=_\-*~#])\1{2,}", start)),
    ("heading or field",
     lambda end, start: len(end.split()) <= 4 and not re.search(r"[,.]$", end)),
]


def paragraphs_of(folder):
    """Each paragraph's gold sentences, matched to raw.txt by its
    non-blank characters."""
    with open(os.path.join(folder, "raw.txt"), encoding="utf-8") as f:
        raw = [line for line in f.read().split("\n") if line.strip()]
    with open(os.path.join(folder, "gold.txt"), encoding="utf-8") as f:
        gold = [line.strip() for line in f if line.strip()]
    squeeze = lambda s: re.sub(r"\s", "", s)
    at = 0
    for paragraph in raw:
        want, have, sentences = squeeze(paragraph), "", []
        while at < len(gold) and len(have) < len(want):
            sentences.append(gold[at])
            have += squeeze(gold[at])
            at += 1
        if have != want:
            sys.exit(f"markless.py: {folder}: gold and raw part ways at {paragraph[:40]!r}")
        yield sentences


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", help="a training set: raw.txt and gold.txt")
    parser.add_argument("--examples", type=int, default=5, help="examples shown of each kind")
    args = parser.parse_args()
    if "dev" in os.path.basename(os.path.normpath(args.folder)):
        sys.exit("markless.py: rules are learnt from the training sets only, not from "
                 + args.folder)

    inner = 0
    kinds = collections.defaultdict(list)
    last_words = collections.Counter()
    for sentences in paragraphs_of(args.folder):
        for end, start in zip(sentences, sentences[1:]):
            inner += 1
            if MARKED.search(end):
                continue
            kind = next((name for name, fits in KINDS if fits(end, start)), "other")
            kinds[kind].append((end, start))
            last_words[end.split()[-1].lower()] += 1

    total = sum(len(found) for found in kinds.values())
    print(f"{args.folder}: {inner} inner boundaries, {total} with no end mark "
          f"({total / max(inner, 1):.1%})")
    for name, _ in KINDS + [("other", None)]:
        found = kinds.get(name, [])
        print(f"\n{name}: {len(found)}")
        for end, start in found[:args.examples]:
            print(f"  {end[-40:]!r:>44} | {start[:40]!r}")
    print("\nwords that most often end a sentence without a mark:")
    print("  " + ", ".join(f"{word} {n}" for word, n in last_words.most_common(30)))


if __name__ == "__main__":
    main()
