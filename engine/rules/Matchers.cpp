/*
 * Filters one line's scan marks into the candidate offsets that the matching passes try.
 */
#include "rules/Matchers.h"

#include <algorithm>
#include <cstring>

namespace Matchers {

void CollectCandidates(const char* text, size_t begin, size_t end, const uint64_t* marks,
                       size_t stride, TCandidates& candidates, bool allMarks) {
  candidates.EndMarks.Clear();
  candidates.Periods.Clear();
  // A mark adds at most one entry, so the line's length is room enough.
  size_t* endMarks = candidates.EndMarks.Reserve(end - begin);
  size_t* periods = candidates.Periods.Reserve(end - begin);
  if (allMarks)
    ByteClasses::ForEachBit(marks, stride, begin, end,
                            [&](size_t j) { AddMark(text, j, endMarks); });
  else
    ByteClasses::ForEachBit(marks, stride, begin, end, [&](size_t j) {
      // With end as the size, a period needs two more bytes in the line: for end 10, one at 8 is
      // dropped.
      AddCandidate(text, end, begin, j, endMarks, periods);
    });
  candidates.EndMarks.SetEnd(endMarks);
  candidates.Periods.SetEnd(periods);
}

} // namespace Matchers
