#include "rules/BuiltInLists.h"

#include "files/LineFile.h"

const TAbbrevList& ShippedAbbrevList() {
  // Built on first use and never destroyed: segmenters of any thread may
  // still hold it while static objects go.
  static const TAbbrevList* const list = [] {
    auto* built = new TAbbrevList;
    built->Assign(LinesOf(ShippedAbbreviations));
    return built;
  }();
  return *list;
}
