#include "core/merge/merge.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "core/error.h"
#include "core/places/places.h"
#include "core/places/stops.h"
#include "core/progress.h"
#include "core/records/day_summary_header.h"
#include "core/records/event_file_reader.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/values/format.h"

namespace core {

namespace {

// True when both files exist and `older` was last written before `newer`.
bool writtenBefore(const std::string& older, const std::string& newer) {
  std::error_code ec;
  const auto olderTime = std::filesystem::last_write_time(older, ec);
  if (ec) return false;
  const auto newerTime = std::filesystem::last_write_time(newer, ec);
  return !ec && olderTime < newerTime;
}

// Loads the day summary file of group-list name `name` into `lines`, checks
// its header and notes it when its vehicle log has changed since.
void loadSummary(const std::string& folder, std::string_view name, const std::string& OutHeader,
                 LineList& lines, std::vector<StaleSummary>& stale, ProgressSink& sink) {
  const std::string base = folder + listNameToPath(name);
  const std::string path = daySummaryFileName(base);
  lines.loadFromFile(path);
  checkDaySummaryHeader(path, lines, OutHeader);
  const std::string log = base + ".csv";
  if (writtenBefore(path, log)) {
    sink.line("--- Stale : " + path + " (older than " + log + ")");
    stale.push_back({path, log});
  }
}

// The bases ("<folder>/<name>") of the logs that the group lists name.
std::vector<std::string> logsOfGroups(const std::vector<std::string>& groupLists) {
  std::vector<std::string> bases;
  LineList group;
  for (const std::string& list : groupLists) {
    group.loadFromFile(list);
    const std::string folder = folderOf(list);
    for (std::size_t k = 0; k < group.count(); ++k) {
      bases.push_back(folder + listNameToPath(group[k]));
    }
  }
  return bases;
}

// Appends the data lines of the event file `path` to `out`, each checked
// whole by EventFileReader, so that a damaged line fails here naming the
// log's own file rather than the merged file at load-db; returns their
// number.
std::int64_t appendEventLines(const std::string& path, const EventTable& table, StagedFile& out) {
  EventFileReader reader(path, table);
  std::int64_t lines = 0;
  while (reader.next()) {
    out.append(reader.line());
    out.append("\r\n");
    ++lines;
  }
  return lines;
}

// The drives, charges and day quality files of the logs of `groupLists`,
// each table's joined into its merged file in `folder`. Writes nothing when
// no log has any of them. Returns the files older than their logs.
std::vector<StaleFile> mergeEventFiles(const std::vector<std::string>& groupLists,
                                       const std::string& folder, ProgressSink& sink) {
  const std::vector<std::string> bases = logsOfGroups(groupLists);
  const bool any = std::any_of(bases.begin(), bases.end(), [](const std::string& base) {
    return std::any_of(std::begin(kEventTables), std::end(kEventTables),
                       [&](const EventTable& t) { return fileExists(eventFileName(base, t)); });
  });
  std::vector<StaleFile> stale;
  if (!any) return stale;
  for (const EventTable& table : kEventTables) {
    const std::string path = folder + std::string(table.merged);
    StagedFile out(path);
    out.append(headerOf(table));
    out.append("\r\n");
    std::int64_t lines = 0;
    for (const std::string& base : bases) {
      const std::string file = eventFileName(base, table);
      if (!fileExists(file)) {
        sink.line("--- File not found: " + file);
        continue;
      }
      lines += appendEventLines(file, table, out);
      const std::string log = base + ".csv";
      if (writtenBefore(file, log)) {
        sink.line("--- Stale : " + file + " (older than " + log + ")");
        stale.push_back({file, log});
      }
    }
    out.commit();
    sink.line("--- " + std::string(table.table) + " Merged File " + path + " (" +
              formatCount(static_cast<double>(lines)) + " lines)");
  }
  return stale;
}

// Metres to at most three decimals, without trailing zeros: "100", "12.5".
std::string metresText(double metres) {
  std::string text = formatRounded(metres, 3);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// The stops files of the logs of `groupLists`, joined into BigStops.csv in
// `folder` with each stop's place, and the places linked within `radius`
// metres into BigPlaces.csv. Writes nothing when no log has a stops file.
// Appends the stops files older than their logs to `stale`.
void mergeStopsFiles(const std::vector<std::string>& groupLists, const std::string& folder,
                     double radius, std::vector<StaleFile>& stale, ProgressSink& sink) {
  const std::vector<std::string> bases = logsOfGroups(groupLists);
  const bool any = std::any_of(bases.begin(), bases.end(), [](const std::string& base) {
    return fileExists(eventFileName(base, kStopsTable));
  });
  if (!any) return;
  std::vector<FleetStop> stops;
  for (const std::string& base : bases) {
    const std::string file = eventFileName(base, kStopsTable);
    if (!fileExists(file)) {
      sink.line("--- File not found: " + file);
      continue;
    }
    readStops(file, stops);
    const std::string log = base + ".csv";
    if (writtenBefore(file, log)) {
      sink.line("--- Stale : " + file + " (older than " + log + ")");
      stale.push_back({file, log});
    }
  }
  const FleetPlaces places = makePlaces(stops, radius);
  const std::string stopsPath = folder + std::string(kStopsTable.merged);
  const std::string placesPath = folder + std::string(kPlacesTable.merged);
  StagedFile stopsOut(stopsPath);
  stopsOut.append(stopsHeader());
  stopsOut.append("\r\n");
  for (std::size_t i = 0; i < stops.size(); ++i) {
    stopsOut.append(stopLine(stops[i].stop, stops[i].gpsFile, places.stopPlaces[i]));
    stopsOut.append("\r\n");
  }
  StagedFile placesOut(placesPath);
  placesOut.append(placesHeader());
  placesOut.append("\r\n");
  for (const Place& place : places.places) {
    placesOut.append(placeLine(place));
    placesOut.append("\r\n");
  }
  stopsOut.commit();
  placesOut.commit();
  sink.line("--- Stops Merged File " + stopsPath + " (" +
            formatCount(static_cast<double>(stops.size())) + " lines)");
  sink.line("--- Places Merged File " + placesPath + " (" +
            formatCount(static_cast<double>(places.places.size())) + " lines, PlaceRadius " +
            metresText(radius) + " m)");
}

}  // namespace

std::vector<StaleSummary> SumOutFiles(const std::string& fn, const std::string& OutHeader,
                                      ProgressSink& sink) {
  LineList group;
  group.loadFromFile(fn);
  const std::string folder = folderOf(fn);
  std::vector<StaleSummary> stale;

  // The first vehicle's file is taken whole and gives the header; the result
  // keeps that file's encoding.
  LineList result;
  // A group list without lines names no first file: line 1 is missing.
  const std::string first = atPlace(fn, 1, [&] { return std::string(group.at(0)); });
  loadSummary(folder, first, OutHeader, result, stale, sink);

  LineList summary;
  for (std::size_t k = 1; k < group.count(); ++k) {
    const std::string path = daySummaryFileName(folder + listNameToPath(group[k]));
    if (!fileExists(path)) {
      sink.line("--- File not found: " + path);
      continue;
    }
    // A file with at least one day record adds its records; one with only
    // its header adds nothing.
    loadSummary(folder, group[k], OutHeader, summary, stale, sink);
    for (std::size_t line = 1; line < summary.count(); ++line) result.append(summary[line]);
  }

  const std::string resultPath = withoutLastFourCharacters(fn) + "_Result.txt";
  result.saveToFile(resultPath);
  sink.line("--- Merged File : " + resultPath);
  return stale;
}

MergeSummary MergeStatic(const std::string& listFile, const std::vector<std::string>& items,
                         const std::string& OutHeader, ProgressSink& sink, double placeRadius) {
  const std::string folder = folderOf(listFile);
  LineList table;
  table.append(mergedTableHeader(OutHeader));

  MergeSummary merged;
  std::vector<std::string> groupLists;
  long long number = 0;
  LineList named;
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string path = folder + listNameToPath(items[i]);
    groupLists.push_back(groupListOf(folder, items[i], i));
    std::vector<StaleSummary> stale = SumOutFiles(groupLists.back(), OutHeader, sink);
    merged.stale.insert(merged.stale.end(), stale.begin(), stale.end());

    named.loadFromFile(path);
    // Its first line is dropped as the header: it has to be one.
    checkDaySummaryHeader(path, named, OutHeader);
    for (std::size_t k = 1; k < named.count(); ++k) {
      ++number;
      line.clear();
      appendPadded(line, std::to_string(number), 5);  // "%5d,%s"
      line += ',';
      line += named[k];
      table.append(line);
    }
    sink.line(format("[%d] End Count : ", {static_cast<std::int64_t>(i)}) +
              formatCountOrEmpty(static_cast<double>(number)));
  }

  const std::string tablePath = folder + "BigData_ANSI.csv";
  table.saveToFile(tablePath);
  sink.line("--- BigData Merged File " + tablePath);
  merged.staleEvents = mergeEventFiles(groupLists, folder, sink);
  mergeStopsFiles(groupLists, folder, placeRadius, merged.staleEvents, sink);
  // Only a merge that found stale files says more than the tables' lines.
  if (!merged.stale.empty()) {
    const std::size_t n = merged.stale.size();
    sink.line(
        "--- Summary : " + std::to_string(n) +
        (n == 1 ? " day summary older than its log" : " day summaries older than their logs"));
  }
  if (!merged.staleEvents.empty()) {
    const std::size_t n = merged.staleEvents.size();
    sink.line("--- Summary : " + std::to_string(n) +
              (n == 1 ? " drives, charges, day quality or stops file older than its log"
                      : " drives, charges, day quality or stops files older than their logs"));
  }
  return merged;
}

}  // namespace core
