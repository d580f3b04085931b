/*
 * Records where each merged log's GPS file lies, read from the merge lists beside a merged table,
 * in table Sources. recordGpsSources walks each merge list to its group lists and then to their
 * log lines through addSourcesOf. It keeps the first occurrence of each name and folder pair,
 * deletes the earlier rows of every name found, and inserts the new rows. gpsSourceFolders reads
 * the folders back by file name, and a database without the table gives an empty list.
 */
#include "core/store/gps_sources.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "core/error.h"
#include "core/records/file_names.h"
#include "core/store/sqlite_statement.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"

namespace core {

namespace {

struct Source {
  std::string gpsFile;
  std::string folder;
  std::string list;
};

std::string_view fileNameOf(std::string_view path) {
  // Both separators count, so "a\\b/c.csv" gives "c.csv"; a name without any separator is returned
  // whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// `path` made absolute and without "." and ".." steps; as it is when that
// fails.
std::string absolutePath(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  if (failed) return path;
  return absolute.lexically_normal().string();
}

// The merge lists in `folder`, by name.
std::vector<std::string> mergeListsIn(const std::string& folder) {
  std::vector<std::string> lists;
  std::error_code failed;
  // An unreadable folder sets `failed` and the loop yields nothing. No error is reported, so the
  // caller sees no merge list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    std::error_code notFile;
    if (!entry.is_regular_file(notFile)) continue;
    // This is a substring test, so any regular file whose name contains the text counts.
    if (entry.path().filename().string().find("Result_Merge.txt") != std::string::npos) {
      lists.push_back(entry.path().string());
    }
  }
  // Sorting fixes the order in which lists are read, and that order decides which duplicate
  // survives.
  std::sort(lists.begin(), lists.end());
  return lists;
}

// The logs of the group lists that the merge list `mergeList` stands for,
// as the merge finds them (core/merge/merge.h). Lists that cannot be read
// give none.
void addSourcesOf(const std::string& mergeList, std::vector<Source>& sources) {
  LineList items;
  try {
    items.loadFromFile(mergeList);
  } catch (const Error&) {
    return;
  }
  const std::string folder = folderOf(mergeList);
  LineList group;
  for (std::size_t i = 0; i < items.count(); ++i) {
    const std::string groupList = absolutePath(groupListOf(folder, items[i], i));
    try {
      group.loadFromFile(groupList);
    } catch (const Error&) {
      // A missing or unreadable group list skips only its own item; the other items of the merge
      // list are still read.
      continue;
    }
    const std::string groupFolder = folderOf(groupList);
    for (std::size_t k = 0; k < group.count(); ++k) {
      // Blank lines, such as one after the last log, name no log.
      if (group[k].empty()) continue;
      const std::string gps = gpsFileName(groupFolder + listNameToPath(group[k]));
      std::string logFolder = absolutePath(folderOf(gps));
      while (logFolder.size() > 1 && logFolder.back() == '/') logFolder.pop_back();
      sources.push_back({std::string(fileNameOf(gps)), logFolder, groupList});
    }
  }
}

}  // namespace

std::optional<std::size_t> recordGpsSources(sqlite3* db, const std::string& tableFolder) {
  const std::vector<std::string> lists = mergeListsIn(tableFolder.empty() ? "." : tableFolder);
  if (lists.empty()) return std::nullopt;
  std::vector<Source> sources;
  for (const std::string& list : lists) addSourcesOf(list, sources);
  // Two merge lists may name the same logs: each log once, at its first place.
  std::vector<Source> unique;
  // The key is the name together with the folder, so one name found in two folders keeps two rows.
  std::set<std::pair<std::string, std::string>> seen;
  for (Source& source : sources) {
    if (seen.insert({source.gpsFile, source.folder}).second) unique.push_back(std::move(source));
  }
  sources = std::move(unique);
  execute(db,
          "CREATE TABLE IF NOT EXISTS \"Sources\" (\"GpsFile\" TEXT, \"Folder\" TEXT, "
          "\"List\" TEXT)");
  execute(db, "CREATE INDEX IF NOT EXISTS \"Sources_GpsFile\" ON \"Sources\" (\"GpsFile\")");
  // All deletes run before any insert. If they were interleaved, deleting a name's second folder
  // would remove the row just inserted for its first folder. Names not found in this load keep
  // their rows.
  Statement drop(db, "DELETE FROM \"Sources\" WHERE \"GpsFile\" = ?1");
  for (const Source& source : sources) {
    drop.bind(1, source.gpsFile);
    drop.step();
    drop.reset();
  }
  Statement insert(db, "INSERT INTO \"Sources\" VALUES (?1, ?2, ?3)");
  for (const Source& source : sources) {
    insert.bind(1, source.gpsFile);
    insert.bind(2, source.folder);
    insert.bind(3, source.list);
    insert.step();
    insert.reset();
  }
  // This is the count after duplicates are removed, which equals the number of rows inserted.
  return sources.size();
}

std::vector<std::string> gpsSourceFolders(sqlite3* db, std::string_view gpsFile) {
  std::vector<std::string> folders;
  {
    Statement exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Sources'");
    // A database loaded before the table existed has no table Sources and gives an empty list
    // rather than an engine error.
    if (!exists.step()) return folders;
  }
  // Rowid order is insertion order, so the folder found first comes first.
  Statement select(db, "SELECT \"Folder\" FROM \"Sources\" WHERE \"GpsFile\" = ?1 ORDER BY rowid");
  select.bind(1, std::string(fileNameOf(gpsFile)));
  while (select.step()) {
    const Value folder = select.column(0);
    // NULL and empty folders are skipped, and a folder that repeats is listed once.
    if (const auto* text = std::get_if<std::string>(&folder); text && !text->empty()) {
      if (std::find(folders.begin(), folders.end(), *text) == folders.end()) {
        folders.push_back(*text);
      }
    }
  }
  return folders;
}

}  // namespace core
