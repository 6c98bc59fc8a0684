#include "formats/LineList.h"

#include <algorithm>
#include <cstring>

void TLineList::Grow(size_t needed) {
  FBytes.Reserve(std::max({needed, FBytes.Capacity() + FBytes.Capacity() / 2, size_t{4096}}));
}

void TLineList::Truncate(size_t count) {
  if (count >= Count()) return;
  FBytes.Resize(StartOf(count));
  FEnds.Truncate(count);
}

void TLineList::Clear() {
  // The buffer stays for the next file of a run; the segmenter gives it
  // back when the run ends.
  FBytes.Clear();
  FEnds.Clear();
}

void TLineList::Decorate(bool addLineNumbers, bool addTags, size_t firstNumber) {
  if (!addLineNumbers && !addTags) return;
  static constexpr std::string_view Open = "<s>", Close = "</s>";
  const size_t tagBytes = addTags ? Open.size() + Close.size() : 0;
  auto numberText = [](size_t n, char* buf) {
    char* end = buf + 24;
    char* p = end;
    *--p = '\t';
    *--p = '.';
    do {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    return std::string_view(p, static_cast<size_t>(end - p));
  };

  // New size first, then move the entries from the last to the first: each
  // entry only moves towards the end, so none overwrites one not yet moved.
  char buf[24];
  size_t newSize = FBytes.Size() + tagBytes * Count();
  if (addLineNumbers)
    for (size_t n = firstNumber; n < firstNumber + Count(); ++n)
      newSize += numberText(n, buf).size();
  FBytes.Resize(newSize);
  char* bytes = FBytes.Data();

  size_t writeEnd = newSize;
  for (size_t i = Count(); i-- > 0;) {
    const size_t start = StartOf(i);
    const size_t length = FEnds[i] - start;
    const std::string_view number =
        addLineNumbers ? numberText(firstNumber + i, buf) : std::string_view();
    const size_t newLength = number.size() + tagBytes + length;
    const size_t newStart = writeEnd - 2 - newLength;
    char* out = bytes + newStart;
    std::memmove(out + number.size() + (addTags ? Open.size() : 0), bytes + start, length);
    if (!number.empty()) std::memcpy(out, number.data(), number.size());
    if (addTags) {
      std::memcpy(out + number.size(), Open.data(), Open.size());
      std::memcpy(out + newLength - Close.size(), Close.data(), Close.size());
    }
    out[newLength] = '\r';
    out[newLength + 1] = '\n';
    FEnds.Data()[i] = newStart + newLength;
    writeEnd = newStart;
  }
}

std::vector<Text> TLineList::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Count());
  for (size_t i = 0; i < Count(); ++i) out.emplace_back((*this)[i]);
  return out;
}
