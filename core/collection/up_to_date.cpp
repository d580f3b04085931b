#include "core/collection/up_to_date.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/collection/log_analysis.h"
#include "core/error.h"
#include "core/records/day_record_fields.h"
#include "core/records/file_names.h"
#include "core/text/line_list.h"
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

std::string stampIdentity(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return "-";
  const std::int64_t ns =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return std::to_string(info.st_size) + " " + std::to_string(ns);
}

std::string stampReal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// FNV-1a.
std::string stampFingerprint(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::vector<std::string> mapPagesOf(const std::string& fn) {
  const std::string out = daySummaryFileOfLog(fn);
  std::vector<std::string> pages;
  if (!fileExists(out)) return pages;
  LineList days;
  try {
    days.loadFromFile(out);
  } catch (const Error&) {
    return pages;
  }
  const std::string folder = folderOf(fn);
  DayRecordFields record;
  for (std::size_t i = 1; i < days.count(); ++i) {
    record.split(days[i]);
    if (record.count() < 3 || record.at(1).empty()) continue;  // the map step writes no page
    pages.push_back(folder + mapPageName(record.at(1), record.at(2)));
  }
  return pages;
}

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
