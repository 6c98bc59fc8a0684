// The clean-up every line goes through before it is split: TComFunc's three
// operations as the splitter applies them, ToHalfWidth, then RegReplace
// with the bracket pattern and template, then RemoveExtraSpaces, then
// Trim. «f(x)=y» becomes «f ( x ) = y», «a  b» becomes «a b», «----»
// becomes «--- -», and in utf-8 mode «Ｏｋ，“Ｈｉ”» becomes «Ok,"Hi"».
//
// It walks only the places the byte scan marked as Changes (ByteClasses.h),
// copying the stretches between them whole; a line without such a place is
// clean already and never comes here.
#pragma once

#include "base/ByteBuffer.h"
#include "base/Text.h"
#include "base/TextMode.h"
#include "formats/Offsets.h"
#include "scan/ByteClasses.h"

#include <string>
#include <string_view>
#include <vector>

namespace CleanUp {

// The bracket pattern of the clean-up and the template that spaces it out.
inline constexpr std::string_view BracketPattern = "(\\[|\\]|\\(|\\)|<|>|=|---)";
inline constexpr std::string_view BracketTemplate = " $1 ";

// Room the clean-up works in, kept from line to line.
// A stretch of the spaced-out line and the bytes of the line it came
// from: copied byte for byte, or one replacement standing for [From, To).
struct TOrigin {
  size_t Spaced, SpacedEnd; // in the spaced-out line, before the trim
  size_t From, To;
  bool Copied;
};

struct TScratch {
  Text HalfWidth;
  TByteBuffer Spaced;
  std::vector<ByteClasses::TBitBlock> Blocks;
  // Where the marks (! ? . " ') of a cleaned line that differs from its
  // line are, ascending, from the cleaned line's first byte.
  TOffsets Marks;
  // Set by the caller: the utf-8 walk notes where each stretch of the
  // cleaned line came from, in Origins, ascending; OriginsKept says
  // whether the last cleaned line has them (other modes take MapBack).
  bool KeepOrigins = false;
  bool OriginsKept = false;
  // Whether the last cleaned line may hold a byte of the Mail class
  // (ByteClasses.h) or three hyphens that its line did not: set when the
  // table wrote a character holding one («——» becomes « --- »).
  bool WroteMail = false;
  std::vector<TOrigin> Origins;
};

// Where the Changes bits of a line are: the scan's blocks over a larger
// text, in which the line starts at bit Offset.
struct TChanges {
  const ByteClasses::TBitBlock* Blocks;
  size_t Offset;
};

// The line as the splitter cleans it. line must be trimmed and non-empty,
// and changes its bits. Returns a view of line itself when nothing
// changes, otherwise of the scratch, whose Marks then say where the
// cleaned line's marks are; valid until the scratch is used again. Bits
// that no longer fit the bytes (a mapped file another program is writing)
// give some line, never a read or a write outside line and the scratch.
std::string_view CleanLine(std::string_view line, TTextMode mode, TChanges changes,
                           TScratch& scratch);

// The same for any text, scanning it first: for callers without the bits.
std::string_view CleanLine(std::string_view line, TTextMode mode, TScratch& scratch);

// Where stretches of a line's cleaned form came from in the line. The
// clean-up copies bytes, puts in spaces, drops blanks, and replaces
// full-width characters by ASCII: a byte that was copied stands for
// itself, a replacement for the whole full-width character.
//
// stretches holds pairs [first, last] of positions in cleaned, ascending
// and not overlapping, each first and last a printing byte; each pair is
// replaced by the bytes of line it came from, [from, to). Never reads
// outside line or cleaned, whatever they hold: bytes that do not fit the
// clean-up's steps stand for the byte across.
void MapBack(std::string_view line, std::string_view cleaned, TTextMode mode,
             std::vector<std::pair<size_t, size_t>>& stretches, size_t first = 0);

// The same from the origins the walk noted (OriginsKept), for cleaned, the
// view CleanLine returned from the scratch: no walk over the bytes.
void MapByOrigins(const TScratch& scratch, std::string_view cleaned,
                  std::vector<std::pair<size_t, size_t>>& stretches, size_t first = 0);

} // namespace CleanUp
