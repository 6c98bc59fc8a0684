// The lists built into the engine, so that no file is needed to find them:
// the files of the extended rules' language profiles (rules/lang/CODE/,
// some written by bench/accuracy/learn_lists.py; LanguageProfile.h reads
// them) and the shipped abbreviation list (abbrev.ini at the top of the
// source tree).
#pragma once

#include <cstddef>
#include <string_view>

// A file of a language profile, byte for byte: the language's code, the
// file's name («titles.txt») and its text.
struct TProfileFile {
  std::string_view Code, File, Text;
};
extern const TProfileFile ProfileFiles[];
extern const size_t ProfileFileCount;
// The shipped abbrev.ini, byte for byte; run/RunSettings.h makes the list
// of it that every door shares (ShippedAbbrevList).
extern const char* const ShippedAbbreviations;

// What a program says of the shipped list when it names the list a run
// uses.
inline constexpr std::string_view ShippedListName = "the built-in list";
