#!/usr/bin/python3
"""Makes a data set of the shape the accuracy tools read (raw.txt, one
paragraph a line; gold.txt, one sentence a line) from a Universal
Dependencies treebank's CoNLL-U file:

  bench/accuracy/conllu_gold.py TREEBANK.conllu OUT_DIR [--run N] [--no-space]

A sentence is its «# text =» line. A paragraph starts at «# newpar» or
«# newdoc»; its sentences are joined by one space, or by none where the
sentence's last token says SpaceAfter=No. A treebank that marks no
paragraphs is cut into runs of N consecutive sentences (6 unless --run
says), which still tests every decision after an end mark. --no-space
joins sentences with nothing between them, as Chinese and Japanese text
is written. A sentence whose text the treebank withholds (all «_») is
left out, with its paragraph.
"""
import argparse
import os


def sentences(path):
    """Yields (text, starts_paragraph, space_after) for each sentence."""
    text, starts, last_misc = None, False, ""
    with open(path, encoding="utf-8") as conllu:
        for line in conllu:
            line = line.rstrip("\n")
            if line.startswith("# newpar") or line.startswith("# newdoc"):
                starts = True
            elif line.startswith("# text ="):
                text = line[len("# text ="):].strip()
            elif line and not line.startswith("#"):
                columns = line.split("\t")
                if "." not in columns[0]:  # an empty node has no place in the text
                    last_misc = columns[9] if len(columns) > 9 else ""
            elif not line and text is not None:
                yield text, starts, "SpaceAfter=No" not in last_misc.split("|")
                text, starts, last_misc = None, False, ""
    if text is not None:
        yield text, starts, "SpaceAfter=No" not in last_misc.split("|")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("conllu")
    parser.add_argument("out")
    parser.add_argument("--run", type=int, default=6)
    parser.add_argument("--no-space", action="store_true")
    args = parser.parse_args()
    found = list(sentences(args.conllu))
    marked = any(starts for _, starts, _ in found[1:])
    paragraphs = []
    for index, (text, starts, space) in enumerate(found):
        if not paragraphs or (starts if marked else index % args.run == 0):
            paragraphs.append([])
        paragraphs[-1].append((text, space))
    # A paragraph with a withheld sentence is left out whole, so that raw
    # and gold keep the same text.
    paragraphs = [p for p in paragraphs if all(set(text) - {"_", " "} for text, _ in p)]
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "raw.txt"), "w", encoding="utf-8") as raw, \
         open(os.path.join(args.out, "gold.txt"), "w", encoding="utf-8") as gold:
        for paragraph in paragraphs:
            line = ""
            for number, (text, _) in enumerate(paragraph):
                if number and paragraph[number - 1][1] and not args.no_space:
                    line += " "
                line += text
                gold.write(text + "\n")
            raw.write(line + "\n")
    print(f"{args.out}: {len(paragraphs)} lines, "
          f"{sum(len(p) for p in paragraphs)} sentences")


if __name__ == "__main__":
    main()
