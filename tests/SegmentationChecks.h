// The invariants every segmentation of one cleaned line must keep, checked
// on the two passes of a segmenter. Free of any test framework, so that the
// fuzz targets check them too.
#pragma once

#include "cleanup/ComFunc.h"
#include "rules/Matchers.h"
#include "run/unSentenceSegment.h"

#include <string>
#include <string_view>

// Runs both passes over a cleaned, trimmed, non-empty line and checks that
// no piece or sentence is empty, that pieces reproduce the line and the
// sentences of each piece reproduce the trimmed piece, and that every cut
// falls right behind one whitespace byte. Returns what failed, or "".
inline std::string CheckSegmentation(const TSentenceSegment& segmenter, std::string_view line,
                                     const TAbbrevList& abbrevs) {
  auto quoted = [](std::string_view text) { return "«" + std::string(text) + "»"; };
  TLineList pieces;
  segmenter.SplitAtEndMarks(line, pieces);
  std::string joined;
  for (size_t i = 0; i < pieces.Count(); ++i) {
    const std::string_view piece = pieces[i];
    if (piece.empty()) return "an empty piece of " + quoted(line);
    if (i + 1 < pieces.Count() && (piece.size() < 2 || !Matchers::IsWhite(piece.back()) ||
                                   static_cast<unsigned char>(piece[piece.size() - 2]) <= 0x20))
      return "piece " + quoted(piece) + " is not cut right behind one whitespace byte";
    joined += piece;

    const std::string_view trimmed = TComFunc::Trim(piece);
    if (trimmed.empty()) continue;
    TLineList sentences;
    segmenter.SplitAtPeriods(trimmed, sentences, abbrevs);
    std::string rebuilt;
    for (size_t k = 0; k < sentences.Count(); ++k) {
      const std::string_view sentence = sentences[k];
      if (sentence.empty()) return "an empty sentence in " + quoted(trimmed);
      if (Matchers::IsWhite(sentence.front()))
        return "sentence " + quoted(sentence) + " starts with whitespace";
      if (k + 1 < sentences.Count() &&
          (sentence.size() < 3 || !Matchers::IsWhite(sentence.back()) ||
           sentence[sentence.size() - 2] != '.'))
        return "sentence " + quoted(sentence) + " is not cut behind a period and one whitespace";
      rebuilt += sentence;
    }
    if (rebuilt != trimmed)
      return "the sentences of " + quoted(trimmed) + " give " + quoted(rebuilt);
  }
  if (joined != line) return "the pieces of " + quoted(line) + " give " + quoted(joined);
  return "";
}
