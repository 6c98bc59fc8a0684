#!/usr/bin/python3
"""NLTK's Punkt, trained without supervision on a treebank's training text,
splitting a raw text paragraph by paragraph (one per line), one sentence
per line: the peer the extended rules are measured beside.

  bench/accuracy/punkt_sentences.py TRAIN_RAW.txt RAW.txt > sentences
"""
import sys

from nltk.tokenize.punkt import PunktSentenceTokenizer, PunktTrainer


def main(train_path, raw_path):
    with open(train_path, encoding="utf-8") as f:
        trainer = PunktTrainer()
        trainer.INCLUDE_ALL_COLLOCS = True
        trainer.train(f.read(), finalize=True)
    tokenizer = PunktSentenceTokenizer(trainer.get_params())
    out = sys.stdout
    with open(raw_path, encoding="utf-8") as f:
        for paragraph in f:
            for sentence in tokenizer.tokenize(paragraph.strip()):
                out.write(sentence + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
