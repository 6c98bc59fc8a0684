// Text: the program's one string type, a byte string in the locale's
// codeset, compared and copied byte for byte; nothing converts it between
// codesets. The engine's signatures take and give Text for text they own,
// and std::string_view for text they only read.
#pragma once

#include <string>
#include <string_view>

using Text = std::string;

// A blank byte: 00-20, controls and the space. Lines and sentences are
// trimmed of these, and a line of nothing else is a blank line.
constexpr bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// Whether a and b hold the same bytes, ASCII letters in either case.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// text without the blank bytes at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}
