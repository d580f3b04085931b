// The statistics side without the window: query prints the rows the
// statistics view shows for its filters (or the result of free SQL), route
// writes one day's route from a GPS file.

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "core/collection/log_analysis.h"
#include "core/error.h"
#include "core/export/route_export.h"
#include "core/export/table_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/gis/gis_export.h"
#include "core/postgres/publish_db.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/store/energy_analysis.h"
#include "core/store/sql_run.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace cli {
namespace {

// The options of query once read. readQueryArguments fills it and rejects combinations that cannot
// go together, and runQuery then reads it to choose one source: an event table, an energy
// analysis, the day records, or free SQL, checked in that order.
struct QueryArguments {
  std::string db;
  const core::EventTable* table = nullptr;  // an event table instead of BigData
  std::string analysis;                     // an energy table instead of BigData
  std::optional<core::EnergyPeriod> by;     // the periods of --analysis periods
  core::DayFilter filter;
  // Set by setFilter for any of the six filter options. A later --sql uses it to refuse filters,
  // even one whose value matches what no option would give.
  bool filtered = false;
  core::DaySort sort;
  std::string sql;
  // Kept apart from `sql` so that a given but empty --sql still counts as SQL in every combination
  // check.
  bool haveSql = false;
  bool write = false;
  core::TableFormat format = core::TableFormat::Csv;
  std::string output;
};

// The group box's position for a group number: 1..5 as they are, 9 "기타".
int groupPosition(const std::string& text) {
  // Only a single character is accepted, so "3" gives 3 and "9" gives 6 (the sixth box), while
  // "03", "6" or "" all throw.
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') return text[0] - '0';
  if (text == "9") return 6;
  throw core::Error("Bad --group '" + text + "': a group is 1 to 5, or 9 (other)");
}

// The event table that --table names: drives, charges, quality, stops or
// places.
const core::EventTable& tableNamed(const std::string& name) {
  if (name == "drives") return core::kDrivesTable;
  if (name == "charges") return core::kChargesTable;
  if (name == "quality") return core::kQualityTable;
  if (name == "stops") return core::kStopsTable;
  if (name == "places") return core::kPlacesTable;
  throw core::Error("Bad --table '" + name + "': drives, charges, quality, stops or places");
}

// The energy table that --analysis names.
std::string analysisNamed(const std::string& name) {
  // Valid names come back unchanged. For a bad name, the error lists all valid names.
  if (core::isEnergyAnalysis(name)) return name;
  std::string names;
  const auto all = core::energyAnalysisNames();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Each name after the first gets a separator: ", " before the middle names and " or " before
    // the last. With names a, b, c this builds "a, b or c", and with a single name it builds just
    // that name.
    names += i == 0 ? "" : i + 1 == all.size() ? " or " : ", ";
    names += all[i];
  }
  throw core::Error("Bad --analysis '" + name + "': " + names);
}

// Turns a --sort name into a column index. For an event table, the name is matched without regard
// to case against its columns, and the first match wins. Otherwise TableQuery::fieldIndex looks
// the name up in BigData, and its error is replaced by one that names the option.
int fieldNamed(const std::string& name, const core::EventTable* table) {
  if (table != nullptr) {
    for (std::size_t i = 0; i < table->columns.size(); ++i) {
      if (core::equalsIgnoringCase(table->columns[i].name, name)) return static_cast<int>(i);
    }
    throw core::Error("Bad --sort '" + name + "': not a column of " + std::string(table->table));
  }
  try {
    return core::TableQuery::fieldIndex(name);
  } catch (const core::Error&) {
    throw core::Error("Bad --sort '" + name + "': not a field of BigData");
  }
}

// Any option that is not one of the first five branches is taken as --car, so callers must pass
// only the six filter options, as both callers check first. For --charging, 1 means yes and 2
// means no, and 0 stays as "not given", which readQueryArguments checks.
void setFilter(QueryArguments& a, const std::string& option, const std::string& value) {
  core::DayFilter& f = a.filter;
  if (option == "--group") {
    f.group = groupPosition(value);
  } else if (option == "--month") {
    if (!core::hasShape(value, "9999-99"))
      throw core::Error("Bad --month '" + value + "': YYYY-MM");
    f.month = value;
  } else if (option == "--region") {
    if (value.empty()) throw core::Error("Bad --region: empty");
    f.region = value;
  } else if (option == "--usage") {
    if (value.empty()) throw core::Error("Bad --usage: empty");
    f.usage = value;
  } else if (option == "--charging") {
    if (value != "yes" && value != "no")
      throw core::Error("Bad --charging '" + value + "': yes or no");
    f.charging = value == "yes" ? 1 : 2;
  } else {
    if (value.empty()) throw core::Error("Bad --car: empty");
    f.carNo = value;
  }
  a.filtered = true;
}

// Reads in two stages. The loop takes --write and --desc as bare flags and every other option with
// the next argument as its value. The checks after the loop then refuse combinations. --sort is
// only noted in the loop and resolved afterwards, because its meaning depends on a --table that
// may come later: "--sort Speed --table drives" looks up Speed among the drives columns.
QueryArguments readQueryArguments(const std::vector<std::string>& args) {
  QueryArguments a;
  a.db = core::programFolder() + "BigData.db";
  bool formatGiven = false;
  std::string sortName;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--write") {
      a.write = true;
      continue;
    }
    if (option == "--desc") {
      a.sort.descending = true;
      continue;
    }
    // A value option that is the last argument has no value, so the whole command gets the usage
    // error.
    if (i + 1 >= args.size()) throwUsage("query");
    const std::string& value = args[++i];
    if (option == "--db") {
      a.db = value;
    } else if (option == "--group" || option == "--month" || option == "--region" ||
               option == "--usage" || option == "--charging" || option == "--car") {
      setFilter(a, option, value);
    } else if (option == "--table") {
      a.table = &tableNamed(value);
    } else if (option == "--analysis") {
      a.analysis = analysisNamed(value);
    } else if (option == "--by") {
      if (value != "week" && value != "month")
        throw core::Error("Bad --by '" + value + "': week or month");
      a.by = value == "week" ? core::EnergyPeriod::Week : core::EnergyPeriod::Month;
    } else if (option == "--sort") {
      sortName = value;
    } else if (option == "--sql") {
      a.sql = value;
      a.haveSql = true;
    } else if (option == "--format") {
      a.format = core::parseTableFormat(value);
      formatGiven = true;
    } else if (option == "-o") {
      if (value.empty()) throw core::Error("Bad -o: empty");
      a.output = value;
    } else {
      throwUnknownOption("query", option);
    }
  }
  // This is skipped under --analysis, so that a --sort there reaches the clearer "does not apply"
  // error below instead of a lookup failure.
  if (!sortName.empty() && a.analysis.empty()) a.sort.field = fieldNamed(sortName, a.table);
  // An explicit --format always wins. Without one, the file name given to -o decides the format.
  // Without -o as well, the default CSV stays.
  if (!formatGiven && !a.output.empty()) a.format = core::tableFormatOfName(a.output);
  if (a.table != nullptr && a.haveSql) throw core::Error("--table cannot be combined with --sql");
  if (!a.analysis.empty()) {
    if (a.table != nullptr) throw core::Error("--analysis cannot be combined with --table");
    if (a.haveSql) throw core::Error("--analysis cannot be combined with --sql");
    if (a.filter.charging != 0) {
      throw core::Error("--charging applies to the day records only, not to --analysis");
    }
    if (!sortName.empty() || a.sort.descending) {
      throw core::Error("--analysis prints its rows in its own order; --sort does not apply");
    }
  }
  if (a.by && a.analysis != "periods") throw core::Error("--by goes with --analysis periods");
  if (a.table != nullptr && a.filter.charging != 0) {
    throw core::Error("--charging applies to the day records only, not to --table");
  }
  // A sort field at or above 0 is taken to mean --sort was given. --desc alone also counts.
  if (a.haveSql && (a.filtered || a.sort.field >= 0 || a.sort.descending)) {
    throw core::Error("--sql cannot be combined with the filter and sort options");
  }
  if (a.write && !a.haveSql) throw core::Error("--write goes with --sql");
  // XLSX is only written to a file, never to standard output.
  if (a.format == core::TableFormat::Xlsx && a.output.empty()) {
    throw core::Error("--format xlsx needs -o FILE");
  }
  return a;
}

// Runs the query into `sink`; returns the rows the SQL changed.
std::int64_t runQuery(const QueryArguments& a, core::Connection& connection, core::RowSink& sink) {
  // The sources are tried in this order, and each of the first three returns 0 because only SQL
  // reports changed rows. --by reaches the analysis only through `periods` (readQueryArguments
  // enforces this), and it falls back to Month when absent.
  if (a.table != nullptr) {
    core::readEvents(connection, *a.table, a.filter, a.sort, sink);
    return 0;
  }
  if (!a.analysis.empty()) {
    core::runEnergyAnalysis(connection, a.analysis, a.filter,
                            a.by.value_or(core::EnergyPeriod::Month), sink);
    return 0;
  }
  if (!a.haveSql) {
    core::readDays(connection, a.filter, a.sort, sink);
    return 0;
  }
  // Without --write, the SQL is inspected before anything runs. If any statement would change
  // data, none of it runs, and the first such statement is named in the error. The run itself then
  // also uses read-only access.
  if (!a.write) {
    const std::string changing = core::firstChangingStatement(connection, a.sql);
    if (!changing.empty()) {
      throw core::Error("The SQL changes data (" + changing +
                        "); nothing was run. Add --write to run it");
    }
  }
  const core::SqlOutcome outcome = core::runSql(
      connection, a.sql, a.write ? core::SqlAccess::ReadWrite : core::SqlAccess::ReadOnly, sink);
  return outcome.rowsChanged;
}

}  // namespace

// Sends the rows to one of three places. XLSX goes to its writer on -o. Other formats with -o go
// to a staged file that is committed only after the query has finished. Without -o, the rows go to
// standard output. setCreateMissing(false) keeps a wrong --db from making a new database. The
// count of changed rows goes to stderr, so stdout carries only the table.
int queryCommand(const Options& /*options*/, const std::vector<std::string>& args) {
  const QueryArguments a = readQueryArguments(args);
  core::Connection connection(a.db);
  connection.setCreateMissing(false);
  std::int64_t changed = 0;
  if (a.format == core::TableFormat::Xlsx) {
    core::XlsxWriter writer(a.output);
    changed = runQuery(a, connection, writer);
  } else if (!a.output.empty()) {
    // A file is for a spreadsheet as much as for a program: CSV gets the
    // byte-order mark that makes spreadsheets read it as UTF-8.
    core::StagedFile file(a.output);
    core::TableWriter writer(a.format, true, [&](std::string_view bytes) { file.append(bytes); });
    changed = runQuery(a, connection, writer);
    // This is reached only if runQuery returned; an exception on the way skips the commit.
    file.commit();
  } else {
    core::TableWriter writer(a.format, false, [](std::string_view bytes) {
      std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    });
    changed = runQuery(a, connection, writer);
    // The flush comes before the check, because a failed write, such as a closed pipe or a full
    // disk, may only show in the stream's error flag once buffered bytes are pushed out.
    std::fflush(stdout);
    if (std::ferror(stdout)) throw core::Error("Cannot write to standard output");
  }
  if (changed > 0) std::fprintf(stderr, "%s\n", core::rowsChangedText(changed).c_str());
  return 0;
}

namespace {

// The rows of drive `number` of the log whose GPS file is `gpsPath`: the
// lines its drives file (beside it) gives.
core::DayRoute driveRoute(const std::string& gpsPath, const std::string& number,
                          const core::RouteRows& rows) {
  // A drive number is 1 to 9 digits, which keeps std::stoll from overflowing. "0" passes the digit
  // test but fails n >= 1, so it reaches the same error as "x" or "1234567890". "12" selects drive
  // 12.
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos &&
      number.size() < 10) {
    if (const long long n = std::stoll(number); n >= 1) {
      if (!gpsPath.ends_with(core::kGpsFileSuffix)) {
        throw core::Error("--drive needs the GPS file of a log, <base>" +
                          std::string(core::kGpsFileSuffix) + ": \"" + gpsPath + "\"");
      }
      // The log's base name is the GPS path without its suffix. The drives file is named from that
      // base, and its line range and origin for drive n select the GPS rows.
      const std::string base = gpsPath.substr(0, gpsPath.size() - core::kGpsFileSuffix.size());
      const core::DriveLines lines =
          core::driveLines(core::eventFileName(base, core::kDrivesTable), n);
      return core::readLineRoute(gpsPath, lines.first, lines.last, rows, lines.origin);
    }
  }
  throw core::Error("Bad --drive '" + number + "': a drive number, from 1");
}

// The tolerance of --simplify: metres above 0.
double simplifyMetres(const std::string& text) {
  double metres = 0;
  // Writing !(metres > 0) rather than metres <= 0 also rejects NaN, and isfinite rejects infinity.
  // So "0" and "-5" throw, while "5" gives 5.
  if (!core::tryParseReal(text, metres) || !(metres > 0) || !std::isfinite(metres)) {
    throw core::Error("Bad --simplify '" + text + "': a distance in metres above 0");
  }
  return metres;
}

}  // namespace

// Without --drive there are two positionals, which go to readDayRoute. With --drive there is one
// positional, the log's GPS file. --moving sets the minimum speed from the global speed option. A
// value option with nothing after it falls to the "-" branch and gives the usage error. The route
// is then optionally simplified, and either written to -o or printed to stdout.
int routeCommand(const Options& options, const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  core::RouteFormat format = core::RouteFormat::Gpx;
  bool formatGiven = false;
  std::string output;
  std::string drive;
  core::RouteRows rows;
  double simplify = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--moving") {
      rows.minSpeed = core::minSpeedOfKmh(options.speed);
    } else if ((args[i] == "--format" || args[i] == "-o" || args[i] == "--drive" ||
                args[i] == "--simplify") &&
               i + 1 < args.size()) {
      if (args[i] == "--drive") {
        drive = args[++i];
      } else if (args[i] == "--simplify") {
        simplify = simplifyMetres(args[++i]);
      } else if (args[i] == "-o") {
        output = args[++i];
        if (output.empty()) throw core::Error("Bad -o: empty");
      } else {
        format = core::parseRouteFormat(args[++i]);
        formatGiven = true;
      }
    } else if (args[i].starts_with("-")) {
      throwUsage("route");
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != (drive.empty() ? 2u : 1u)) throwUsage("route");
  if (!formatGiven && !output.empty()) {
    const std::optional<core::RouteFormat> named = core::routeFormatOfName(output);
    if (!named) {
      throw core::Error("Cannot tell the route format from the name \"" + output +
                        "\": it ends in none of .gpx, .geojson, .json; add --format gpx|geojson");
    }
    format = *named;
  }
  core::DayRoute route = drive.empty() ? core::readDayRoute(positional[0], positional[1], rows)
                                       : driveRoute(positional[0], drive, rows);
  // 0 means --simplify was not given, since simplifyMetres never returns 0 or less.
  if (simplify > 0) route.points = core::simplifyTrack(route.points, simplify);
  if (!output.empty()) {
    core::writeRoute(route, format, output);
    return 0;
  }
  const std::string text =
      format == core::RouteFormat::Gpx ? core::routeGpx(route) : core::routeGeoJson(route);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

namespace {

// Ctrl+C or SIGTERM during export-gis: the export stops between features and
// leaves no file behind.
volatile std::sig_atomic_t exportStopSignal = 0;

// Only records the signal number. The export sees it through the function that
// catchExportStopSignals returns.
extern "C" void onExportStopSignal(int signal) { exportStopSignal = signal; }

// Ctrl+C and SIGTERM from now on ask the export to stop; the question to
// ask between rows.
std::function<bool()> catchExportStopSignals() {
  // Replaces the SIGINT and SIGTERM handlers with one that only sets the flag, with sa_flags left
  // at 0. The returned function is polled by the export, so before this call Ctrl+C still ends the
  // program the default way.
  struct sigaction action = {};
  action.sa_handler = onExportStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return [] { return exportStopSignal != 0; };
}

}  // namespace

// Every option takes a value; there are no bare flags. QueryArguments is used here only so that
// setFilter can fill its filter. The output name must end in a known GIS format. A stop signal
// turns the export's failure into a short message and the exit status 128 plus the signal number,
// while any other failure is rethrown.
int exportGisCommand(const Options& options, const std::vector<std::string>& args) {
  QueryArguments filters;
  core::GisRequest request;
  request.driveRows.minSpeed = core::minSpeedOfKmh(options.speed);
  std::string db = core::programFolder() + "BigData.db";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // An option with nothing after it, even one that is not known, gives the usage error before
    // the name is checked.
    if (i + 1 >= args.size()) throwUsage("export-gis");
    const std::string& value = args[++i];
    if (option == "--db") {
      db = value;
    } else if (option == "--group" || option == "--month" || option == "--region" ||
               option == "--usage" || option == "--charging" || option == "--car") {
      setFilter(filters, option, value);
    } else if (option == "--layer") {
      request.layer = value;
    } else if (option == "--simplify") {
      request.simplify = simplifyMetres(value);
    } else if (option == "--gps-folder") {
      if (value.empty()) throw core::Error("Bad --gps-folder: empty");
      request.gpsFolders.push_back(value);
    } else if (option == "-o") {
      if (value.empty()) throw core::Error("Bad -o: empty");
      request.output = value;
    } else {
      throwUnknownOption("export-gis", option);
    }
  }
  if (request.output.empty()) throwUsage("export-gis");
  const std::optional<core::GisFormat> format = core::gisFormatOfName(request.output);
  if (!format) {
    throw core::Error("Cannot tell the GIS format from the name \"" + request.output +
                      "\": it ends in neither .gpkg nor .fgb");
  }
  request.format = *format;
  request.filter = filters.filter;
  // GPS files are looked for where the database records them, then in the
  // folders given, the database's folder and the program folder.
  request.gpsFolders.push_back(core::folderOf(db));
  request.gpsFolders.push_back(core::programFolder());
  // Installed only after all options are checked. From here on, a stop signal sets the flag
  // instead of ending the program.
  request.stopRequested = catchExportStopSignals();
  core::Connection connection(db);
  connection.setCreateMissing(false);
  core::GisOutcome outcome;
  try {
    outcome = core::exportGis(connection, request);
  } catch (const core::Error&) {
    // An Error that arrives after a stop signal is taken as the stop rather than reported as a
    // failure.
    if (exportStopSignal != 0) {
      std::fprintf(stderr, "voltaryn-cli: stopped by %s; \"%s\" was not written\n",
                   exportStopSignal == SIGTERM ? "SIGTERM" : "Ctrl+C", request.output.c_str());
      // SIGINT (2) gives 130, and SIGTERM (15) gives 143.
      return 128 + exportStopSignal;
    }
    throw;
  }
  // Notes go to stderr, while the feature count of each layer and the saved name go to stdout.
  for (const std::string& note : outcome.notes) std::fprintf(stderr, "%s\n", note.c_str());
  for (const core::GisLayerCount& layer : outcome.layers) {
    std::printf("%s: %lld features\n", layer.layer.c_str(), static_cast<long long>(layer.features));
  }
  std::printf("Saved \"%s\"\n", request.output.c_str());
  return 0;
}

// Every argument that does not start with "--" is positional, and exactly one is required: the
// server URL. The given GPS folders come first, then the database's folder and the program folder.
// Stop signals are handled as in export-gis. Drives whose GPS file was not found are reported on
// stderr, and each published table's row count on stdout.
int publishDbCommand(const Options& options, const std::vector<std::string>& args) {
  core::PublishRequest request;
  request.driveRows.minSpeed = core::minSpeedOfKmh(options.speed);
  std::string db = core::programFolder() + "BigData.db";
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (!option.starts_with("--")) {
      positional.push_back(option);
      continue;
    }
    if (i + 1 >= args.size()) throwUsage("publish-db");
    const std::string& value = args[++i];
    if (option == "--db") {
      db = value;
    } else if (option == "--schema") {
      request.schema = value;
    } else if (option == "--grant-read") {
      if (value.empty()) throw core::Error("Bad --grant-read: empty");
      request.grantRead = value;
    } else if (option == "--gps-folder") {
      if (value.empty()) throw core::Error("Bad --gps-folder: empty");
      request.gpsFolders.push_back(value);
    } else {
      throwUnknownOption("publish-db", option);
    }
  }
  if (positional.size() != 1) throwUsage("publish-db");
  request.url = positional[0];
  request.gpsFolders.push_back(core::folderOf(db));
  request.gpsFolders.push_back(core::programFolder());
  request.stopRequested = catchExportStopSignals();
  core::Connection connection(db);
  connection.setCreateMissing(false);
  core::PublishOutcome outcome;
  try {
    outcome = core::publishDatabase(connection, request);
  } catch (const core::Error&) {
    if (exportStopSignal != 0) {
      std::fprintf(stderr, "voltaryn-cli: stopped by %s; the server keeps its earlier study\n",
                   exportStopSignal == SIGTERM ? "SIGTERM" : "Ctrl+C");
      return 128 + exportStopSignal;
    }
    throw;
  }
  if (outcome.drivesWithoutLine > 0) {
    std::fprintf(stderr, "%lld drives without a line (geom NULL): GPS file not found\n",
                 static_cast<long long>(outcome.drivesWithoutLine));
  }
  for (const core::PublishedTable& table : outcome.tables) {
    std::printf("%s.%s: %lld rows\n", request.schema.c_str(), table.table.c_str(),
                static_cast<long long>(table.rows));
  }
  std::printf("Published to schema %s of %s\n", request.schema.c_str(), outcome.server.c_str());
  return 0;
}

}  // namespace cli
