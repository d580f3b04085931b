#include "core/maps/map_publish.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/error.h"

namespace core {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool looksLikeMapPage(std::string_view name) {
  return name.starts_with("Map_") && name.ends_with(".html");
}

}  // namespace

std::string mapPageMonth(std::string_view fileName) {
  // Map_<car>_<yyyy-mm-dd>.html, the car text not empty.
  constexpr std::string_view kPrefix = "Map_", kSuffix = ".html";
  bool ok =
      looksLikeMapPage(fileName) && fileName.size() >= kPrefix.size() + 2 + 10 + kSuffix.size();
  if (ok) {
    std::string_view date = fileName.substr(fileName.size() - kSuffix.size() - 10, 10);
    ok = fileName[fileName.size() - kSuffix.size() - 11] == '_' && date[4] == '-' && date[7] == '-';
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) ok = ok && isDigit(date[i]);
    if (ok) return std::string(date.substr(0, 7));
  }
  throw Error("Not a map page name: " + std::string(fileName));
}

std::size_t publishMapPages(const std::string& folder, const std::string& mapRoot) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw Error("Folder not found: " + folder);
  // Pages already published below the source folder are not taken again.
  const fs::path root = fs::weakly_canonical(fs::path(mapRoot), ec);
  std::vector<fs::path> pages;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) throw Error("Cannot read folder " + folder + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw Error("Cannot read folder " + folder + ": " + ec.message());
    if (it->is_directory(ec)) {
      if (fs::weakly_canonical(it->path(), ec) == root) it.disable_recursion_pending();
      continue;
    }
    std::string name = it->path().filename().string();
    if (looksLikeMapPage(name) && it->is_regular_file(ec)) pages.push_back(it->path());
  }
  std::sort(pages.begin(), pages.end());
  std::vector<std::string> months;
  for (const fs::path& page : pages) months.push_back(mapPageMonth(page.filename().string()));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    fs::path target = fs::path(mapRoot) / "Map" / months[i];
    fs::create_directories(target, ec);
    if (ec) throw Error("Cannot create folder " + target.string() + ": " + ec.message());
    target /= pages[i].filename();
    fs::copy_file(pages[i], target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      throw Error("Cannot copy " + pages[i].string() + " to " + target.string() + ": " +
                  ec.message());
    }
  }
  return pages.size();
}

}  // namespace core
