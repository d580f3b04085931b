#include "core/export/gps_file_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/records/file_names.h"
#include "core/text/paths.h"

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
  // A list names subfolders with '\' or '/'.
  const std::string path = listNameToPath(trimmed(listed));
  std::string_view base = path;
  if (endsWithNoCase(base, kGpsFileSuffix)) return path;
  if (endsWithNoCase(base, ".csv")) base.remove_suffix(4);
  return gpsFileName(base);
}

GpsFileSearch searchGpsFile(std::string_view listed, std::span<const std::string> sourceFolders,
                            std::span<const std::string> folders) {
  GpsFileSearch search;
  search.name = gpsFileOfListedName(listed);
  if (search.name == kGpsFileSuffix) return search;  // the field names no log
  const std::filesystem::path named(search.name);
  // Each place once; the folder that would hold the file is what was tried.
  std::vector<std::string> candidates;
  const auto tryIn = [&](const std::string& folder, const std::string& name) {
    if (folder.empty()) return;
    const std::string candidate = inFolder(folder, name);
    if (std::find(candidates.begin(), candidates.end(), candidate) != candidates.end()) return;
    candidates.push_back(candidate);
    std::string tried = std::filesystem::path(candidate).parent_path().string();
    if (std::find(search.folders.begin(), search.folders.end(), tried) == search.folders.end()) {
      search.folders.push_back(std::move(tried));
    }
    if (isRegularFile(candidate)) search.paths.push_back(candidate);
  };
  if (named.is_absolute()) {
    tryIn(named.parent_path().string(), named.filename().string());
  } else {
    const std::string fileName = named.filename().string();
    for (const std::string& folder : sourceFolders) tryIn(folder, fileName);
    for (const std::string& folder : folders) tryIn(folder, search.name);
  }
  if (!search.paths.empty()) search.path = search.paths.front();
  return search;
}

std::string findGpsFile(std::string_view listed, std::span<const std::string> folders) {
  return searchGpsFile(listed, {}, folders).path;
}

}  // namespace core
