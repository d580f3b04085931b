#include "core/collection/stamp_parts.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "core/error.h"
#include "core/records/day_record_fields.h"
#include "core/records/file_names.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"

namespace core {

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

std::string stampSamples(std::uint64_t seconds, std::int32_t interval) {
  char text[48];
  std::snprintf(text, sizeof text, "%llx %d", static_cast<unsigned long long>(seconds),
                static_cast<int>(interval));
  return text;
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

}  // namespace core
