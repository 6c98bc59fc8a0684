// The pattern engine on any pattern and subject: it compiles and matches,
// or raises ERegExpr; matches lie inside the subject; nothing else escapes,
// and the engine's limits keep every search bounded.
#include "FuzzSupport.h"
#include "pattern/RegExpr.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const size_t patternLength = input.Byte();
  const std::string pattern(input.Take(patternLength));
  const std::string subject(input.Rest());

  TRegExpr re;
  re.SetExpression(pattern);
  re.SetModifierI((flags & 1) != 0);
  try {
    int matches = 0;
    for (bool found = re.Exec(subject); found && matches < 200; found = re.ExecNext(), ++matches) {
      for (int n = 0; n <= re.SubExprCount() && n <= TRegExpr::MaxGroup; ++n) {
        const ptrdiff_t pos = re.MatchPos(n), len = re.MatchLen(n);
        if (pos == -1) {
          Expect(n > 0 && len == -1 && re.Match(n).empty(), "group 0 always takes part");
          continue;
        }
        Expect(pos >= 1 && len >= 0 && static_cast<size_t>(pos - 1 + len) <= subject.size(),
               "group " + std::to_string(n) + " at " + std::to_string(pos) + "+" +
                   std::to_string(len) + " outside a subject of " + std::to_string(subject.size()) +
                   " bytes");
        Expect(re.Match(n) ==
                   subject.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len)),
               "group text differs from its place");
      }
    }
  } catch (const ERegExpr& e) {
    const std::string message = e.what();
    Expect(message.rfind("TRegExpr(", 0) == 0, "error text «" + message + "»");
  }
  return 0;
}
