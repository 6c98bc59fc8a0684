// The lists built into the engine, so that no file is needed to find them:
// the files of the extended rules' language profiles (rules/lang/CODE/,
// some written by bench/accuracy/learn_lists.py; LanguageProfile.h reads
// them) and the shipped abbreviation list (abbrev.ini at the top of the
// source tree).
#pragma once

#include "rules/AbbrevList.h"

#include <memory>
#include <string_view>

// A file of a language profile, byte for byte: the language's code, the
// file's name («titles.txt») and its text.
struct TProfileFile {
  std::string_view Code, File, Text;
};
extern const TProfileFile ProfileFiles[];
extern const size_t ProfileFileCount;
// The shipped abbrev.ini, byte for byte.
extern const char* const ShippedAbbreviations;

// The shipped list as the segmenter uses it, built once and shared: what
// every door uses when it is given no list and finds none.
const std::shared_ptr<const TAbbrevList>& ShippedAbbrevList();

// What a program says of the shipped list when it names the list a run
// uses.
inline constexpr std::string_view ShippedListName = "the built-in list";
