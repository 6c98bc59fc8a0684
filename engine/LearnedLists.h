// The word lists the extended rules learned from treebank training text,
// built into the engine from bench/accuracy/learned/ (see
// bench/accuracy/learn_lists.py, which writes them).
#pragma once

// «word<TAB>inner|final» per line; lines starting with # are comments.
extern const char* const LearnedAbbreviations;
// One sentence starter per line; lines starting with # are comments.
extern const char* const LearnedStarters;
