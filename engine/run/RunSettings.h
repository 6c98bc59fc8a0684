// What a run does, as one value, and the one place its names are read.
//
// Every door (the window, the command line, the library, Python and its
// Dask helper) says the same things with the same names: a rule set, a
// text mode, an output form, paragraphs, numbers, tags and where one-file
// results go. Names are read in any letter case; text modes also by the
// usual names of what they stand for (base/TextMode.h).
#pragma once

#include "base/Text.h"
#include "base/TextMode.h"
#include "formats/SentenceFormats.h"
#include "rules/AbbrevList.h"
#include "rules/ExtendedRules.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TRunSettings {
  TRuleSet Rules = TRuleSet::Specified;
  // The language of the text: a profile's code (LanguageProfile.h), or
  // AutoLanguage for the language found paragraph by paragraph. Every
  // language but English is cut by the extended rules (ApplyLanguage).
  std::string Language = "en";
  TTextMode Mode = TTextMode::Utf8;
  // The abbreviation list; none given: the shipped one (BuiltInLists.h).
  // An empty list means no abbreviations.
  std::shared_ptr<const TAbbrevList> Abbreviations;
  // Lines joined into paragraphs, which blank lines separate.
  bool Paragraphs = false;
  // How sentences are written (SentenceFormats.h); numbers and tags are
  // for the seg form only.
  TOutputFormat Format = TOutputFormat::Seg;
  bool LineNumbers = false;
  bool Tags = false;
  // One results file for the whole run, OneFileName as it is ("-" for
  // standard output), or else one beside each input.
  bool OneFile = false;
  Text OneFileName;
  // Each input's results in this folder instead of beside the input
  // (--output-dir), under the input's name there (run/RunPlan.h).
  Text OutputDir;
};

// "specified" or "extended".
std::optional<TRuleSet> ParseRuleSet(std::string_view name);
// "seg", "plain" or "jsonl".
std::optional<TOutputFormat> ParseOutputFormat(std::string_view name);

// What a run's language is named by: «auto» for the language found
// paragraph by paragraph.
inline constexpr std::string_view AutoLanguage = "auto";
// The code of a language from any of its names, in any letter case: the
// code («de»), the code with a region («de-AT», «pt_BR»), the English
// name («german», as NLTK names it) and the language's own («deutsch»,
// «español», «русский», «日本語»); AutoLanguage; nothing for a name of
// a language no profile serves.
std::optional<std::string> ParseLanguage(std::string_view name);
// The languages' codes, AutoLanguage last: for messages and help.
std::vector<std::string_view> LanguageNames();
// The English name of a language's code («German»), or of auto («Auto»):
// what -v and the window show.
std::string_view LanguageTitle(std::string_view code);
// Fits the rule set to the language: the specified rules cut English
// only, so any other language, and auto, runs the extended rules. When
// the rules were asked for (rulesGiven) and cannot cut the language, the
// settings stay as they were and the message says why.
std::optional<Text> ApplyLanguage(TRunSettings& settings, bool rulesGiven);

// The names each takes, the usual one first: for messages and help.
std::vector<std::string_view> RuleSetNames();
std::vector<std::string_view> OutputFormatNames();
// (TextModeNames is with ParseTextMode, in base/TextMode.h.)
std::string_view RuleSetName(TRuleSet rules);
std::string_view OutputFormatName(TOutputFormat format);
// What a results file of the form is named with: ".seg" (the results file
// form, which the window writes), ".jsonl", and ".sent" for plain
// sentences: a suffix no text file is taken for, so that a run's results
// are never mistaken for its inputs.
std::string_view ResultsSuffix(TOutputFormat format);

// The shipped list (rules/BuiltInLists.h) cut into lines by the line
// rules of files/LineFile.h, built once and shared: what every door uses
// when it is given no list and finds none.
const std::shared_ptr<const TAbbrevList>& ShippedAbbrevList();

// The settings' abbreviation list: the one given, or the shipped one.
std::shared_ptr<const TAbbrevList> AbbreviationsOf(const TRunSettings& settings);

// A list with entries added to it, as every door adds them (-A,
// Options::extra_abbreviations, extra_abbreviations=): list (none: the
// shipped one) and then the entries of extra, in order, as one list, built
// once for a run or a segmenter. list itself when extra is empty.
std::shared_ptr<const TAbbrevList> WithExtraAbbreviations(std::shared_ptr<const TAbbrevList> list,
                                                          const std::vector<std::string>& extra);

// «rules must be one of specified, extended, not "x"»: what every door
// says of a name that is none of them; what is "rules", "format" or
// "encoding". The name stands as given: the whole message is shown as a
// name is (ShownName), once, where it is printed.
Text UnknownNameMessage(std::string_view what, std::string_view given,
                        const std::vector<std::string_view>& names);
