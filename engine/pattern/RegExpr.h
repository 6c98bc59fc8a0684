// TRegExpr: the program's pattern engine, a Perl-style dialect on byte
// strings (one byte, one character; no UTF).
//
// A fresh engine is case-sensitive (i off), its dot matches every byte (s
// on), ^ and $ match only at the very start and end of the text (m off; no
// match before a final line end), quantifiers are greedy (g on), and blanks
// and # are literal (x off). Inline groups such as (?i) or (?-g) change these
// within a pattern. \s is exactly the five bytes 20 09 0A 0D 0C and \S every
// other byte, inside and outside brackets. \w is [0-9A-Za-z_]. The Cyrillic
// ranges of modifier r are not emulated: ranges are plain byte ranges.
//
//   TRegExpr re;
//   re.SetExpression("(b+)c");
//   if (re.Exec("abbc"))  // re.MatchPos(1) == 2, re.MatchLen(1) == 2
//
// A pattern is compiled at the first search after it or the modifier
// changed; a pattern that does not compile raises ERegExpr there, with the
// text «TRegExpr(comp): <description> (pos <n>)», n counting the pattern
// characters read when the fault was found.
#pragma once

#include "base/Text.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ERegExpr : public std::runtime_error {
 public:
  ERegExpr(const Text& message, int errorCode, ptrdiff_t compilerErrorPos)
      : std::runtime_error(message), FErrorCode(errorCode), FCompilerErrorPos(compilerErrorPos) {}
  int ErrorCode() const { return FErrorCode; }
  // 1-based position in the pattern; 0 for a failure while matching.
  ptrdiff_t CompilerErrorPos() const { return FCompilerErrorPos; }

 private:
  int FErrorCode;
  ptrdiff_t FCompilerErrorPos;
};

class TRegExpr {
 public:
  // The highest group number whose text a match reports; higher groups read
  // as not taking part.
  static constexpr int MaxGroup = 14;

  TRegExpr();
  ~TRegExpr();
  TRegExpr(const TRegExpr&) = delete;
  TRegExpr& operator=(const TRegExpr&) = delete;

  void SetExpression(std::string_view expression);
  const Text& Expression() const { return FExpression; }
  void SetModifierI(bool on);
  bool ModifierI() const { return FModifierI; }

  // Compiles the expression now if it is not compiled yet. Raises ERegExpr.
  void Compile();

  // Fresh search of input from position 1, forgetting any earlier match.
  bool Exec(std::string_view input);
  // Continued search of the same input, from just behind the previous match
  // (one byte further after an empty match). False once nothing more matches.
  bool ExecNext();

  // After a successful search: the 1-based position and the length of group
  // n (0: the whole match), or -1 for both when the group took no part.
  ptrdiff_t MatchPos(int n) const;
  ptrdiff_t MatchLen(int n) const;
  Text Match(int n) const;
  // The number of groups in the pattern (not counting group 0).
  int SubExprCount() const { return FGroupCount; }
  const Text& InputString() const { return FInput; }

 private:
  bool Search(size_t start);

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  Text FExpression;
  bool FModifierI = false;
  bool FCompiled = false;
  int FGroupCount = 0;
  Text FInput;
  bool FMatched = false;
  std::vector<ptrdiff_t> FStarts, FLengths; // 0-based start, length; -1 when absent
};
