#include "core/collection/up_to_date.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/collection/steps.h"
#include "core/error.h"
#include "core/records/file_names.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"

namespace core {
namespace {

bool modifiedAt(const std::string& path, timespec& at) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  at = info.st_mtim;
  return true;
}

bool notOlder(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// The files the ticked steps write, pages included.
std::vector<std::string> outputsOf(const std::string& fn, const AnalysisSettings& settings) {
  std::vector<std::string> outputs;
  for (const LogStep& step : logSteps()) {
    if (!settings.steps.has(step)) continue;
    for (std::string& output : step.outputs(fn)) outputs.push_back(std::move(output));
  }
  return outputs;
}

}  // namespace

std::string stampPathOf(const std::string& fn) {
  return withoutLastFourCharacters(fn) + "_Done.txt";
}

std::string stampText(const StampInputs& in, const AnalysisSettings& settings) {
  std::string text = "voltaryn run stamp 1\n";
  text += "log " + stampIdentity(in.log) + "\n";
  text += "index " + stampIdentity(in.indexFile) + "\n";
  text += "steps";
  for (const LogStep& step : logSteps()) {
    if (settings.steps.has(step)) text += std::string(" ") + step.name;
  }
  text += "\n";
  for (const LogStep& step : logSteps()) {
    if (settings.steps.has(step)) step.stampLines(in, settings, text);
  }
  return text;
}

bool isUpToDate(const StampInputs& in, const AnalysisSettings& settings) {
  const std::string stampPath = stampPathOf(in.log);
  if (!fileExists(stampPath)) return false;
  std::string recorded;
  {
    std::FILE* file = std::fopen(stampPath.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) recorded.append(buffer, n);
    std::fclose(file);
  }
  if (recorded != stampText(in, settings)) return false;
  timespec log{}, index{};
  if (!modifiedAt(in.log, log)) return false;
  const bool haveIndex = modifiedAt(in.indexFile, index);
  for (const std::string& output : outputsOf(in.log, settings)) {
    timespec made{};
    if (!modifiedAt(output, made) || !notOlder(made, log)) return false;
    if (haveIndex && !notOlder(made, index)) return false;
  }
  return true;
}

void writeStamp(const StampInputs& in, const AnalysisSettings& settings) {
  StagedFile stamp(stampPathOf(in.log));
  stamp.append(stampText(in, settings));
  stamp.commit();
}

void removeStamp(const std::string& fn) { ::unlink(stampPathOf(fn).c_str()); }

}  // namespace core
