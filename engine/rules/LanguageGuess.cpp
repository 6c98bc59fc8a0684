#include "rules/LanguageGuess.h"

namespace LanguageGuess {

std::string_view Guess(std::string_view text, TTextMode mode) {
  (void)text;
  (void)mode;
  return {};
}

} // namespace LanguageGuess
