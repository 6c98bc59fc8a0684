/*
 * Turns two millisecond tick readings into a seconds figure with the user's decimal separator, and
 * builds the sentence that reports a finished run.
 */
#include "base/RunTiming.h"

#include <charconv>
#include <chrono>
#include <clocale>
#include <langinfo.h>
#include <locale.h>

std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

Text LocaleDecimalSeparator() {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  // Copied into a string before freelocale, since radix may point into the locale object's own
  // data.
  std::string separator = radix && *radix ? radix : ".";
  freelocale(user);
  return separator;
}

Text ElapsedSecondsText(std::uint32_t startTick, std::uint32_t endTick,
                        const Text& decimalSeparator) {
  // Unsigned subtraction survives one wrap: start 4294967290 and end 10 give 16. A difference of
  // 2^31 or more comes out negative.
  const auto milliseconds = static_cast<std::int32_t>(endTick - startTick);
  const double seconds = milliseconds / 1000.0;
  // At most 2^31 ms: far from where the general format would switch to an
  // exponent, so it gives plain decimals.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  // to_chars writes a point whatever the locale, so one replacement is enough; whole seconds have
  // no point and stay unchanged.
  if (const size_t point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, decimalSeparator);
  return text;
}

Text CompletionMessage(long long files, const Text& seconds) {
  return "I've just segmented " + std::to_string(files) + " file(s), and it costs " + seconds +
         " second(s) only!";
}
