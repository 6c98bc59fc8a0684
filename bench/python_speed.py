#!/usr/bin/python3
"""Segmenter.split from Python on 10 MB of prose, beside PyICU's sentence
BreakIterator driven from Python and NLTK's Punkt, in the same run.

    /usr/bin/python3 bench/python_speed.py [RUNS]   (PYTHONPATH=build/python)

Each figure is the best of RUNS (default 3) over the whole text, read once
as a str.
"""

import os
import sys
import time

import icu
import quorvel
from nltk.tokenize.punkt import PunktSentenceTokenizer

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "..", "..", "shared", "corpus", "gutenberg-10mb.txt")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
with open(corpus, encoding="utf-8") as f:
    text = f.read()
megabytes = len(text.encode()) / 1e6


def icu_split(text):
    breaker = icu.BreakIterator.createSentenceInstance(icu.Locale.getUS())
    breaker.setText(text)
    # PyICU gives UTF-16 indices; an icu.UnicodeString slices by them.
    ustr = icu.UnicodeString(text)
    sentences, start = [], breaker.first()
    for end in breaker:
        sentences.append(str(ustr[start:end]))
        start = end
    return sentences


def best(split):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        count = len(split(text))
        times.append(time.perf_counter() - start)
    return min(times), count


segmenter = quorvel.Segmenter()
extended = quorvel.Segmenter("extended")
punkt = PunktSentenceTokenizer()
rows = [("quorvel Segmenter.split", best(segmenter.split)),
        ("quorvel, extended rules", best(extended.split)),
        ("PyICU BreakIterator", best(icu_split)),
        ("NLTK Punkt tokenize", best(punkt.tokenize))]
# What any splitter pays in CPython to hand back a list of str: the same
# number of slices of the text, with the offsets known beforehand.
spans = segmenter.spans(text)
rows.append(("CPython: the slices alone", best(lambda t: [t[a:b] for a, b in spans])))
icu_time = rows[2][1][0]
print(f"{megabytes:.1f} MB of prose, best of {runs}; {os.cpu_count()} cores")
for name, (seconds, count) in rows:
    print(f"{name:26} {seconds:7.3f} s {megabytes / seconds:7.1f} MB/s {count:8} sentences"
          f"  {icu_time / seconds:5.2f} x ICU")
