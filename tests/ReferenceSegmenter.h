// The splitter's steps done the slow way, with the pattern engine running
// the real patterns exactly as the rules describe them: the oracle the
// hand-written matchers are held against, by the differential tests and by
// the fuzz targets.
#pragma once

#include "cleanup/CleanUp.h"
#include "cleanup/ComFunc.h"
#include "pattern/RegExpr.h"
#include "rules/AbbrevList.h"
#include "rules/Matchers.h"

#include <string>
#include <vector>

namespace Reference {

using Lines = std::vector<std::string>;

// ToHalfWidth, the bracket spacing, RemoveExtraSpaces and Trim, in order.
inline std::string Clean(const std::string& line, TTextMode mode) {
  const std::string spaced = TComFunc::RegReplace(TComFunc::ToHalfWidthByRows(line, mode),
                                                  std::string(CleanUp::BracketPattern),
                                                  std::string(CleanUp::BracketTemplate), false);
  return std::string(TComFunc::Trim(TComFunc::RemoveExtraSpaces(spaced)));
}

// The first pass: cut after each end-mark match, searching the rest afresh.
inline Lines EndMarks(std::string line) {
  TRegExpr re;
  re.SetExpression(Matchers::EndMarkPattern);
  Lines pieces;
  while (re.Exec(line)) {
    const auto cut = static_cast<size_t>(re.MatchPos(0) + re.MatchLen(0) - 2);
    pieces.push_back(line.substr(0, cut));
    line.erase(0, cut);
  }
  pieces.push_back(line);
  return pieces;
}

// The second pass over one trimmed piece: cut after each period word that
// is not listed; a listed one continues the search behind its match.
inline Lines Periods(std::string piece, const TAbbrevList& abbrevs) {
  TRegExpr re;
  re.SetExpression(Matchers::PeriodPattern);
  Lines sentences;
  bool found = re.Exec(piece);
  while (found) {
    if (abbrevs.IndexOf(TComFunc::Trim(re.Match(1))) == -1) {
      const auto cut = static_cast<size_t>(re.MatchPos(1) + re.MatchLen(1));
      sentences.push_back(piece.substr(0, cut));
      piece.erase(0, cut);
      found = re.Exec(piece);
    } else {
      found = re.ExecNext();
    }
  }
  sentences.push_back(piece);
  return sentences;
}

// The sentences of one read line (no CR, LF or NUL in it).
inline Lines Sentences(const std::string& line, TTextMode mode, const TAbbrevList& abbrevs) {
  Lines out;
  const std::string cleaned = Clean(line, mode);
  if (cleaned.empty()) return out;
  for (const std::string& piece : EndMarks(cleaned)) {
    const std::string trimmed(TComFunc::Trim(piece));
    if (trimmed.empty()) continue;
    for (std::string& sentence : Periods(trimmed, abbrevs)) out.push_back(std::move(sentence));
  }
  return out;
}

} // namespace Reference
