#include "run/RunPlan.h"

#include "base/Errors.h"
#include "files/OutputNames.h"
#include "run/RunSettings.h"

#include <cerrno>
#include <sys/stat.h>

Text OneFileTarget(const Text& nameGiven, std::string_view suffix) {
  struct stat info {};
  const bool asIs = nameGiven == "-" ||
                    (!nameGiven.empty() && stat(nameGiven.c_str(), &info) == 0 &&
                     (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode)));
  return asIs ? nameGiven : OneFileResultsName(nameGiven, suffix);
}

Text OutputFolderMessage(const Text& folder, int error) {
  return "Can't make the folder \"" + ShownName(folder) +
         "\" for the results: " + SysErrorText(error);
}

namespace {

Text FileNameOf(const Text& path) {
  const size_t slash = path.rfind('/');
  return slash == Text::npos ? path : path.substr(slash + 1);
}

} // namespace

TRunPlan PlanRun(const std::vector<Text>& inputs, const TRunSettings& settings,
                 const std::vector<Text>& namesUnder) {
  TRunPlan plan;
  plan.Inputs.resize(inputs.size());
  bool sizesKnown = true;
  for (size_t i = 0; i < inputs.size(); ++i) {
    TPlannedInput& input = plan.Inputs[i];
    input.Path = inputs[i];
    if (input.Path == "-") {
      sizesKnown = false;
      input.Results = input.Path; // standard output
      continue;
    }
    // A name the system would cut at a NUL opens another file than the one
    // named, and its results would be named after yet another.
    if (HoldsNul(input.Path) || (i < namesUnder.size() && HoldsNul(namesUnder[i]))) {
      input.SetAside = true;
      input.Why = EFOpenError(input.Path, NameHoldsNul).what();
      continue;
    }
    const std::string_view suffix = ResultsSuffix(settings.Format);
    if (settings.OneFile)
      input.Results = Text();
    else if (settings.OutputDir.empty())
      input.Results = PerFileResultsName(input.Path, suffix);
    else
      input.Results = settings.OutputDir + "/" +
                      PerFileResultsName(i < namesUnder.size() && !namesUnder[i].empty()
                                             ? namesUnder[i]
                                             : FileNameOf(input.Path),
                                         suffix);
    // Results are named by their form, whatever the input's name: a name
    // that came out otherwise could replace a file that is no results.
    if (!settings.OneFile && (!input.Results.ends_with(suffix) || HoldsNul(input.Results))) {
      input.SetAside = true;
      input.Why = ShownName(input.Path) + ": its results name " + ShownName(input.Results) +
                  " does not end in " + std::string(suffix);
      continue;
    }
    struct stat info {};
    if (stat(input.Path.c_str(), &info) == 0) {
      plan.Protected.push_back(TFileId::Of(info));
      if (S_ISREG(info.st_mode))
        plan.BytesTotal += static_cast<unsigned long long>(info.st_size);
      else
        sizesKnown = false;
    } else if (!IsMissing(errno)) {
      input.SetAside = true;
      input.Why = EFOpenError(input.Path, errno).what();
    }
  }
  if (!sizesKnown) plan.BytesTotal = 0;

  if (settings.OneFile) {
    // The name as given, as GNU tools take an output name: a suffix added
    // would write a file the user never named.
    plan.OneFile = settings.OneFileName;
    for (TPlannedInput& input : plan.Inputs) input.Results = plan.OneFile;
    return plan;
  }
  std::vector<Text> names(plan.Inputs.size());
  for (size_t i = 0; i < plan.Inputs.size(); ++i)
    if (!plan.Inputs[i].SetAside && plan.Inputs[i].Path != "-") names[i] = plan.Inputs[i].Results;
  const std::vector<long> earlier = EarlierSameResults(names);
  for (size_t i = 0; i < plan.Inputs.size(); ++i) {
    if (earlier[i] < 0) continue;
    TPlannedInput& input = plan.Inputs[i];
    input.SameResultsAs = earlier[i];
    input.SetAside = true;
    input.Why = ResultsTakenMessage(input.Path, input.Results,
                                    plan.Inputs[static_cast<size_t>(earlier[i])].Path);
  }
  return plan;
}
