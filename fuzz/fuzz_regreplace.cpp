// RegReplace on any template (and subject), against the template rules
// applied here byte by byte to the engine's matches.
#include "FuzzSupport.h"
#include "cleanup/ComFunc.h"
#include "pattern/RegExpr.h"

#include <algorithm>
#include <string>

namespace {

// Group n of the current match, or nothing for a group above 14 or one
// that took no part.
std::string Group(const TRegExpr& re, unsigned long long n) {
  if (n > TRegExpr::MaxGroup || re.MatchPos(static_cast<int>(n)) < 0) return {};
  return re.Match(static_cast<int>(n));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A run of decimal digits as a number, held at 1000 once it is that large;
// leading zeros count for nothing («0001» is 1).
unsigned long long Number(const std::string& digits) {
  unsigned long long n = 0;
  for (char c : digits)
    n = std::min<unsigned long long>(n * 10 + static_cast<unsigned>(c - '0'), 1000);
  return n;
}

// The template read left to right, one form at a time.
std::string Expanded(const TRegExpr& re, const std::string& t) {
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == '\\' && i + 1 < t.size()) {
      out += t[i + 1];
      i += 2;
      continue;
    }
    if (t[i] != '$' || i + 1 == t.size()) {
      out += t[i++];
      continue;
    }
    if (IsDigit(t[i + 1])) {
      size_t end = i + 1;
      while (end < t.size() && IsDigit(t[end])) ++end;
      out += Group(re, Number(t.substr(i + 1, end - i - 1)));
      i = end;
    } else if (t[i + 1] == '&') {
      out += Group(re, 0);
      i += 2;
    } else if (t[i + 1] == '{') {
      const size_t close = t.find('}', i + 2);
      if (close == std::string::npos) {
        out += t[i++];
        continue;
      }
      const std::string inside = t.substr(i + 2, close - i - 2);
      bool digits = !inside.empty();
      for (char c : inside) digits = digits && IsDigit(c);
      if (inside.empty() || inside == "&") {
        out += Group(re, 0);
      } else if (digits) {
        out += Group(re, Number(inside));
      } else {
        out += t[i++]; // «$» before an unknown brace form is an ordinary byte
        continue;
      }
      i = close + 1;
    } else {
      out += t[i++];
    }
  }
  return out;
}

const char* const Patterns[] = {"(\\[|\\]|\\(|\\)|<|>|=|---)",
                                "b",
                                "(a)|(b)",
                                "",
                                "x*",
                                "((a)(b)?)+",
                                "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)(p)",
                                "\\s+",
                                "[^a-z]"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const std::string pattern = Patterns[flags % (sizeof Patterns / sizeof *Patterns)];
  const bool caseSensitive = (flags & 0x80) != 0;
  const std::string templ(input.Take(input.Byte()));
  const std::string subject(input.Rest());

  const std::string got = TComFunc::RegReplace(subject, pattern, templ, caseSensitive);

  TRegExpr re;
  re.SetExpression(pattern);
  re.SetModifierI(!caseSensitive);
  std::string out;
  size_t done = 0;
  for (bool found = re.Exec(subject); found; found = re.ExecNext()) {
    const auto start = static_cast<size_t>(re.MatchPos(0) - 1);
    out += subject.substr(done, start - done) + Expanded(re, templ);
    done = start + static_cast<size_t>(re.MatchLen(0));
  }
  out += subject.substr(done);
  const std::string expected(TComFunc::Trim(out));
  Expect(got == expected, "template «" + Escaped(templ) + "» with «" + pattern + "» on «" +
                              Escaped(subject) + "» gives «" + Escaped(got) + "», the rules «" +
                              Escaped(expected) + "»");
  return 0;
}
