// The database tools of voltaryn-cli: loading the merged table into the
// database and copying the map pages to the map server's folder.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "core/error.h"
#include "core/maps/map_publish.h"
#include "core/store/load_big_data.h"
#include "core/text/paths.h"

namespace cli {

int loadDbCommand(const Options& /*options*/, const std::vector<std::string>& args) {
  std::string table;
  std::string db = core::programFolder() + "BigData.db";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--db" && i + 1 < args.size()) {
      db = args[++i];
    } else if (table.empty() && !args[i].starts_with("--")) {
      table = args[i];
    } else {
      throwUsage("load-db");
    }
  }
  if (table.empty()) throwUsage("load-db");
  std::vector<core::LoadedTable> events;
  std::size_t rows = core::loadBigData(table, db, &events);
  std::printf("Loaded %zu rows into %s\n", rows, db.c_str());
  for (const core::LoadedTable& loaded : events) {
    std::printf("Loaded %zu rows into table %s\n", loaded.rows, loaded.table.c_str());
  }
  return 0;
}

int publishMapsCommand(const Options& /*options*/, const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--")) {
    throwUsage("publish-maps");
  }
  const core::PublishResult result = core::publishMapPages(args[0], args[1]);
  std::string dir = args[1];
  if (!dir.ends_with('/')) dir += '/';
  std::printf("Published %zu pages to %sMap\n", result.published, dir.c_str());
  std::fflush(stdout);
  for (const std::string& skipped : result.skipped) {
    std::fprintf(stderr, "Skipped %s\n", skipped.c_str());
  }
  // Exit 2: the valid pages are published, but some files were not.
  return result.skipped.empty() ? 0 : 2;
}

}  // namespace cli
