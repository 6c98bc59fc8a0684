#include "run/RunSettings.h"

#include "base/Errors.h"
#include "files/LineFile.h"
#include "rules/BuiltInLists.h"

namespace {

constexpr std::string_view RuleNames[] = {"specified", "extended"};
constexpr std::string_view FormatNames[] = {"seg", "plain", "jsonl"};

} // namespace

std::optional<TRuleSet> ParseRuleSet(std::string_view name) {
  if (SameIgnoringCase(name, RuleNames[0])) return TRuleSet::Specified;
  if (SameIgnoringCase(name, RuleNames[1])) return TRuleSet::Extended;
  return std::nullopt;
}

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name) {
  for (const TOutputFormat format :
       {TOutputFormat::Seg, TOutputFormat::Plain, TOutputFormat::Jsonl})
    if (SameIgnoringCase(name, OutputFormatName(format))) return format;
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
    auto built = std::make_shared<TAbbrevList>(LinesOf(ShippedAbbreviations));
    return new std::shared_ptr<const TAbbrevList>(std::move(built));
  }();
  return *list;
}

std::shared_ptr<const TAbbrevList> AbbreviationsOf(const TRunSettings& settings) {
  return settings.Abbreviations ? settings.Abbreviations : ShippedAbbrevList();
}

Text UnknownNameMessage(std::string_view what, std::string_view given,
                        const std::vector<std::string_view>& names) {
  Text message = Text(what) + " must be one of ";
  for (size_t i = 0; i < names.size(); ++i) message += (i > 0 ? ", " : "") + Text(names[i]);
  return message + ", not \"" + Text(given) + "\"";
}
