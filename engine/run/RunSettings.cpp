/*
 * Translates between the names a user types for rules, output forms and languages and the values a
 * run's settings hold, and picks the abbreviation list for a run. The parsers return nullopt for
 * an unknown name, and the name lists supply the choices that UnknownNameMessage prints.
 * ApplyLanguage compares codes exactly, so a typed language has to go through ParseLanguage first.
 */
#include "run/RunSettings.h"

#include "base/Errors.h"
#include "files/LineFile.h"
#include "rules/BuiltInLists.h"

#include <array>

namespace {

// Used by position: ParseRuleSet and RuleSetName both take 0 as Specified and 1 as Extended.
constexpr std::string_view RuleNames[] = {"specified", "extended"};
// OutputFormatName picks from these by index, so reordering them changes which name stands for
// which form.
constexpr std::string_view FormatNames[] = {"seg", "plain", "jsonl"};

// Each language's code, its English name (NLTK's, in lower case) and the
// names it goes by in its own writing, with and without diacritics.
struct TLanguageName {
  std::string_view Code, Title;
  // Unfilled places stay empty views, which ParseLanguage skips so that an empty name matches no
  // language.
  std::array<std::string_view, 3> Others;
};
constexpr TLanguageName Languages[] = {
    {"en", "English", {"english"}},
    {"de", "German", {"german", "deutsch"}},
    {"fr", "French", {"french", "français", "francais"}},
    {"es", "Spanish", {"spanish", "español", "espanol"}},
    {"pt", "Portuguese", {"portuguese", "português", "portugues"}},
    {"ru", "Russian", {"russian", "русский"}},
    {"zh", "Chinese", {"chinese", "中文", "汉语"}},
    {"ja", "Japanese", {"japanese", "日本語"}},
};

} // namespace

std::optional<TRuleSet> ParseRuleSet(std::string_view name) {
  if (SameIgnoringCase(name, RuleNames[0])) return TRuleSet::Specified;
  if (SameIgnoringCase(name, RuleNames[1])) return TRuleSet::Extended;
  return std::nullopt;
}

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name) {
  // A form missing from this list can't be chosen by name, even if OutputFormatName knows it.
  for (const TOutputFormat format :
       {TOutputFormat::Seg, TOutputFormat::Plain, TOutputFormat::Jsonl})
    if (SameIgnoringCase(name, OutputFormatName(format))) return format;
  return std::nullopt;
}

std::optional<std::string> ParseLanguage(std::string_view name) {
  if (SameIgnoringCase(name, AutoLanguage)) return std::string(AutoLanguage);
  // A region after the code names the same language: «pt-BR», «de_AT».
  const size_t region = name.find_first_of("-_");
  // Only a separator at index 2 cuts the name: "pt-BR" is looked up as "pt", while "deutsch" is
  // compared whole. The longer names below are matched against the full name, region included.
  const std::string_view code = region == 2 ? name.substr(0, 2) : name;
  for (const auto& language : Languages) {
    if (SameIgnoringCase(code, language.Code)) return std::string(language.Code);
    for (const std::string_view other : language.Others)
      if (!other.empty() && SameIgnoringCase(name, other)) return std::string(language.Code);
  }
  return std::nullopt;
}

// Lists the codes in table order and then the automatic choice; the longer names ParseLanguage
// also takes are left out.
std::vector<std::string_view> LanguageNames() {
  std::vector<std::string_view> names;
  for (const auto& language : Languages) names.push_back(language.Code);
  names.push_back(AutoLanguage);
  return names;
}

// The match is exact, and a code not in the table, the automatic choice included, comes back as
// "Auto".
std::string_view LanguageTitle(std::string_view code) {
  for (const auto& language : Languages)
    if (language.Code == code) return language.Title;
  return "Auto";
}

// Language "en" leaves the rules alone. Any other language switches them to Extended without a
// word, unless the user asked for Specified: then the settings stay unchanged and the conflict is
// returned as a message. For "de" it reads "the specified rules cut English only; German text is
// cut by the extended rules".
std::optional<Text> ApplyLanguage(TRunSettings& settings, bool rulesGiven) {
  if (settings.Language == "en") return std::nullopt;
  if (rulesGiven && settings.Rules == TRuleSet::Specified)
    return Text("the specified rules cut English only; ") +
           (settings.Language == AutoLanguage ? Text("with auto, text")
                                              : Text(LanguageTitle(settings.Language)) + " text") +
           " is cut by the extended rules";
  settings.Rules = TRuleSet::Extended;
  return std::nullopt;
}

std::vector<std::string_view> RuleSetNames() {
  return {std::begin(RuleNames), std::end(RuleNames)};
}

std::vector<std::string_view> OutputFormatNames() {
  return {std::begin(FormatNames), std::end(FormatNames)};
}

std::string_view RuleSetName(TRuleSet rules) {
  return rules == TRuleSet::Extended ? RuleNames[1] : RuleNames[0];
}

// PlanRun sets aside an input whose per-file results name does not end in this suffix. Seg leaves
// the switch for the shared return at the end.
std::string_view ResultsSuffix(TOutputFormat format) {
  switch (format) {
  case TOutputFormat::Plain:
    return ".sent";
  case TOutputFormat::Jsonl:
    return ".jsonl";
  case TOutputFormat::Seg:
    break;
  }
  return ".seg";
}

std::string_view OutputFormatName(TOutputFormat format) {
  switch (format) {
  case TOutputFormat::Plain:
    return FormatNames[1];
  case TOutputFormat::Jsonl:
    return FormatNames[2];
  case TOutputFormat::Seg:
    break;
  }
  return FormatNames[0];
}

const std::shared_ptr<const TAbbrevList>& ShippedAbbrevList() {
  // Built on first use and never destroyed: segmenters of any thread may
  // still hold it while static objects go.
  static const auto* const list = [] {
    // A function-local static is initialised once even when several threads arrive together, so
    // they all share one list.
    auto built = std::make_shared<TAbbrevList>(LinesOf(ShippedAbbreviations));
    return new std::shared_ptr<const TAbbrevList>(std::move(built));
  }();
  return *list;
}

std::shared_ptr<const TAbbrevList> AbbreviationsOf(const TRunSettings& settings) {
  return settings.Abbreviations ? settings.Abbreviations : ShippedAbbrevList();
}

// Null stands for the shipped list. With nothing extra the same list is returned uncopied;
// otherwise a new one is built from the old entries followed by the extra ones, since other
// holders may share the original.
std::shared_ptr<const TAbbrevList> WithExtraAbbreviations(std::shared_ptr<const TAbbrevList> list,
                                                          const std::vector<std::string>& extra) {
  if (!list) list = ShippedAbbrevList();
  if (extra.empty()) return list;
  TLineList lines;
  for (size_t i = 0; i < list->Count(); ++i) lines.Add((*list)[i]);
  for (const std::string& entry : extra) lines.Add(entry);
  return std::make_shared<const TAbbrevList>(std::move(lines));
}

// For what "form", given "xml" and the output form names, the result is: form must be one of seg,
// plain, jsonl, not "xml".
Text UnknownNameMessage(std::string_view what, std::string_view given,
                        const std::vector<std::string_view>& names) {
  // Appended piece by piece: GCC 12 sees an impossible length in the
  // operator+ chain once this is inlined into the library (a false
  // -Wstringop-overflow at link time).
  Text message(what);
  message += " must be one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) message += ", ";
    message += names[i];
  }
  message += ", not \"";
  message += given;
  message += '"';
  return message;
}
