// The invariants every segmentation of one cleaned line must keep, checked
// on the two passes of a segmenter.
#pragma once

#include "ComFunc.h"
#include "Matchers.h"
#include "unSentenceSegment.h"

#include <gtest/gtest.h>

// Runs both passes over a cleaned, trimmed, non-empty line and checks that
// no piece or sentence is empty, that pieces reproduce the line and the
// sentences of each piece reproduce the trimmed piece, and that every cut
// falls right behind one whitespace byte.
inline void CheckSegmentation(const TSentenceSegment& segmenter, std::string_view line,
                              const TAbbrevList& abbrevs) {
  TLineList pieces;
  segmenter.SplitAtEndMarks(line, pieces);
  std::string joined;
  for (size_t i = 0; i < pieces.Count(); ++i) {
    const std::string_view piece = pieces[i];
    ASSERT_FALSE(piece.empty()) << "empty piece of «" << line << "»";
    if (i + 1 < pieces.Count()) {
      ASSERT_TRUE(Matchers::IsWhite(piece.back())) << "piece «" << piece << "»";
      ASSERT_GT(static_cast<unsigned char>(piece[piece.size() - 2]), 0x20u);
    }
    joined += piece;

    const std::string_view trimmed = TComFunc::Trim(piece);
    if (trimmed.empty()) continue;
    TLineList sentences;
    segmenter.SplitAtPeriods(trimmed, sentences, abbrevs);
    std::string rebuilt;
    for (size_t k = 0; k < sentences.Count(); ++k) {
      const std::string_view sentence = sentences[k];
      ASSERT_FALSE(sentence.empty());
      ASSERT_FALSE(Matchers::IsWhite(sentence.front())) << "sentence «" << sentence << "»";
      if (k + 1 < sentences.Count()) {
        ASSERT_GE(sentence.size(), 3u);
        ASSERT_TRUE(Matchers::IsWhite(sentence.back()));
        ASSERT_EQ(sentence[sentence.size() - 2], '.');
      }
      rebuilt += sentence;
    }
    ASSERT_EQ(rebuilt, trimmed);
  }
  ASSERT_EQ(joined, line);
}
