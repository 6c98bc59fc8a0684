// The lists built into the engine, so that no file is needed to find them:
// the word lists the extended rules learned from treebank training text
// (rules/learned/, written by bench/accuracy/learn_lists.py) and the
// shipped abbreviation list (abbrev.ini at the top of the source tree).
#pragma once

#include "rules/AbbrevList.h"

#include <memory>
#include <string_view>

// «word<TAB>inner|final» per line; lines starting with # are comments.
extern const char* const LearnedAbbreviations;
// One sentence starter per line; lines starting with # are comments.
extern const char* const LearnedStarters;
// The shipped abbrev.ini, byte for byte.
extern const char* const ShippedAbbreviations;

// The shipped list as the segmenter uses it, built once and shared: what
// every door uses when it is given no list and finds none.
const std::shared_ptr<const TAbbrevList>& ShippedAbbrevList();

// What a program says of the shipped list when it names the list a run
// uses.
inline constexpr std::string_view ShippedListName = "the built-in list";
