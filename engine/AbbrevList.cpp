#include "AbbrevList.h"

void TAbbrevList::Assign(TLineList lines) {
  FIndex.clear();
  FLines = std::move(lines);
  FIndex.reserve(FLines.Count());
  for (size_t i = 0; i < FLines.Count(); ++i) FIndex[FLines[i]] = static_cast<long>(i);
}

long TAbbrevList::IndexOf(std::string_view token) const {
  const auto found = FIndex.find(token);
  return found == FIndex.end() ? -1 : found->second;
}
