#include "rules/BuiltInLists.h"

#include "files/LineFile.h"

const std::shared_ptr<const TAbbrevList>& ShippedAbbrevList() {
  // Built on first use and never destroyed: segmenters of any thread may
  // still hold it while static objects go.
  static const auto* const list = [] {
    auto built = std::make_shared<TAbbrevList>();
    built->Assign(LinesOf(ShippedAbbreviations));
    return new std::shared_ptr<const TAbbrevList>(std::move(built));
  }();
  return *list;
}
