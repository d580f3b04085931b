#include "core/export/gps_file_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/records/file_names.h"

namespace core {

namespace {

bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

bool isRegularFile(const std::string& path) {
  std::error_code failed;
  return std::filesystem::is_regular_file(path, failed);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

}  // namespace

std::string gpsFileOfListedName(std::string_view listed) {
  std::string_view base = trimmed(listed);
  if (endsWithNoCase(base, kGpsFileSuffix)) return std::string(base);
  if (endsWithNoCase(base, ".csv")) base.remove_suffix(4);
  return gpsFileName(base);
}

std::string findGpsFile(std::string_view listed, std::span<const std::string> folders) {
  const std::string name = gpsFileOfListedName(listed);
  if (name == kGpsFileSuffix) return {};  // the field names no log
  std::vector<std::string> candidates;
  if (std::filesystem::path(name).is_absolute()) {
    candidates.push_back(name);
  } else {
    for (const std::string& folder : folders) {
      if (!folder.empty()) candidates.push_back(inFolder(folder, name));
    }
  }
  for (const std::string& candidate : candidates) {
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace core
