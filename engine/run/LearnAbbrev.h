// Abbreviations learned from files (rules/AbbrevLearner.h): what the
// command line's --learn-abbreviations and the window's suggestions read.
#pragma once

#include "base/Text.h"
#include "rules/AbbrevLearner.h"

#include <functional>
#include <string_view>

// Hands the content of the file at path ("-": standard input) to add in
// blocks of whole lines, as a run reads it: through the one input reader,
// the byte-order mark left out in UTF-8 mode, the content ending at its
// first NUL. A last line without a line end is given one, so that the
// next file's first line is a line of its own. Throws EFOpenError with the
// path and the reason when the file cannot be opened or a read fails; what
// was handed over before the failure stays handed over.
void FeedFileLines(const Text& path, TTextMode mode,
                   const std::function<void(std::string_view)>& add);

// FeedFileLines into learner, which keeps what it learned from earlier
// files.
inline void LearnFromFile(TAbbrevLearner& learner, const Text& path, TTextMode mode) {
  FeedFileLines(path, mode, [&learner](std::string_view lines) { learner.Add(lines); });
}
