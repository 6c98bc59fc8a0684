// The time a run takes, as its completion message states it.
#pragma once

#include "base/Text.h"

#include <cstdint>
#include <string>

// Milliseconds from a steady clock, wrapping around at 2^32 like the
// platform's tick count.
std::uint32_t TickCount();

// The decimal separator of the user's locale settings (LC_ALL, LC_NUMERIC,
// LANG), "." when they name none or an unknown locale. The process's own
// locale is left as it is.
Text LocaleDecimalSeparator();

// The seconds between two ticks: the difference taken modulo 2^32 (so one
// wrap of the counter still gives the true time), read as a signed count of
// milliseconds, divided by 1000 and written with at most 15 significant
// digits, no exponent, no group separator and no trailing zeros, with the
// given decimal separator. 0 ms give «0», 16 «0.016», 1250 «1.25», 2000 «2».
Text ElapsedSecondsText(std::uint32_t startTick, std::uint32_t endTick,
                        const Text& decimalSeparator = LocaleDecimalSeparator());

// «I've just segmented <files> file(s), and it costs <seconds> second(s) only!»
Text CompletionMessage(long long files, const Text& seconds);
