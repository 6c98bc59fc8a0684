// The ways sentences are written out besides the results file form (seg):
//
//  plain  one sentence per line, ended by LF, as the sentence's own bytes
//         in the input, trimmed: the clean-up decides the cuts but changes
//         nothing printed. A line end inside a sentence (with paragraphs)
//         is printed as a space, and a blank line ends each paragraph.
//  jsonl  one JSON object per sentence, on a line of its own:
//         {"file": "a.txt", "line": 3, "start": 120, "end": 164, "text": "…"}
//         start and end are byte offsets into the input, line the input
//         line (the paragraph, with paragraphs) counted from 1, and text
//         the input's bytes exactly. Bytes that are not UTF-8 appear as
//         \u00XX, one each, so that every line is valid JSON; the offsets
//         still give the bytes.
#pragma once

#include "base/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TOutputFormat { Seg, Plain, Jsonl };

namespace SentenceFormats {

// Appends one sentence in plain form: its bytes, line ends as spaces, LF.
// Only a sentence of a paragraph can hold line ends: the others are copied
// without a look.
void AppendPlain(std::string& out, std::string_view sentence, bool mayHoldLineEnds = true);

// Appends text as the inside of a JSON string (without the quotes).
void AppendJsonText(std::string& out, std::string_view text);

// The part of a jsonl object before the line number, the same for every
// sentence of a file. The part after it is written by WriteJsonlTail, so
// that a line number known only later (when the lines of earlier blocks
// are counted) can go between them.
std::string JsonlHead(std::string_view fileName);

// The same written through a pointer, for the hot paths: each returns the
// end of what it wrote, and needs the room the matching ...Room says.
inline constexpr size_t PlainRoom(size_t bytes) {
  return bytes + 1;
}
// Text is copied 64 bytes a stride: the last stride may write beyond it.
inline constexpr size_t JsonTextRoom(size_t bytes) {
  return 6 * bytes + 64;
}
inline constexpr size_t JsonlTailRoom(size_t textBytes) {
  return 80 + JsonTextRoom(textBytes);
}
char* WritePlain(char* out, std::string_view sentence, bool mayHoldLineEnds);
char* WriteJsonText(char* out, std::string_view text);
// Writes at most 20 digits, but needs room for 20 bytes whatever it writes.
char* WriteNumber(char* out, uint64_t value);

// WriteJsonText for text whose bytes may be read on up to
// text.data()[readable) (readable >= text.size()): where that reaches 64
// bytes beyond the text, it is copied in whole strides of 64.
char* WriteJsonText(char* out, std::string_view text, size_t readable);
// The same as a function of this processor's widest vectors, for a caller
// that writes many texts.
using TJsonTextWriter = char* (*)(char* out, const char* text, size_t size, size_t readable);
TJsonTextWriter JsonTextWriter();

// Writes numbers as WriteNumber does, faster when they come in ascending
// order, as offsets and line numbers do: the digits above the last four
// change seldom, and are kept from the number before.
class TNumberWriter {
 public:
  char* Write(char* out, uint64_t value);

 private:
  uint64_t FHigh = 0;
  size_t FHighSize = 0; // no digits kept yet
  char FHighDigits[20] = {};
};

// The part of a jsonl object behind the line number; text's bytes may be
// read on up to text.data()[readable).
char* WriteJsonlTail(char* out, TNumberWriter& numbers, uint64_t start, uint64_t end,
                     std::string_view text, size_t readable, TJsonTextWriter write);

} // namespace SentenceFormats
