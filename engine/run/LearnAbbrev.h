// Abbreviations learned from files (rules/AbbrevLearner.h): what the
// command line's --learn-abbreviations and the window's suggestions read.
#pragma once

#include "base/Text.h"
#include "rules/AbbrevLearner.h"

// Reads the file at path ("-": standard input) through the one input
// reader, in blocks of whole lines, into learner, which keeps what it has
// learned from earlier files. Throws EFOpenError with the path and the
// reason when the file cannot be opened or a read fails; what was read
// before the failure stays learned.
void LearnFromFile(TAbbrevLearner& learner, const Text& path, TTextMode mode);
