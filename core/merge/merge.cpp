#include "core/merge/merge.h"

#include "core/error.h"
#include "core/progress.h"
#include "core/records/day_summary_header.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/values/format.h"

namespace core {

namespace {

// Loads the day summary file `path` into `lines` and checks its header.
void loadSummary(const std::string& path, const std::string& OutHeader, LineList& lines) {
  lines.loadFromFile(path);
  checkDaySummaryHeader(path, lines, OutHeader);
}

}  // namespace

void SumOutFiles(const std::string& fn, const std::string& OutHeader, ProgressSink& sink) {
  LineList group;
  group.loadFromFile(fn);
  const std::string folder = folderOf(fn);

  // The first vehicle's file is taken whole and gives the header; the result
  // keeps that file's encoding.
  LineList result;
  // A group list without lines names no first file: line 1 is missing.
  const std::string first = atPlace(fn, 1, [&] { return std::string(group.at(0)); });
  loadSummary(folder + listNameToPath(first) + "_Out.txt", OutHeader, result);

  LineList summary;
  for (std::size_t k = 1; k < group.count(); ++k) {
    const std::string path = folder + listNameToPath(group[k]) + "_Out.txt";
    if (!fileExists(path)) {
      sink.line("--- File not found: " + path);
      continue;
    }
    // A file with at least one day record adds its records; one with only
    // its header adds nothing.
    loadSummary(path, OutHeader, summary);
    for (std::size_t line = 1; line < summary.count(); ++line) result.append(summary[line]);
  }

  const std::string resultPath = withoutLastFourCharacters(fn) + "_Result.txt";
  result.saveToFile(resultPath);
  sink.line("--- Merged File : " + resultPath);
}

void MergeStatic(const std::string& listFile, const std::vector<std::string>& items,
                 const std::string& OutHeader, ProgressSink& sink) {
  const std::string folder = folderOf(listFile);
  LineList table;
  table.append("   No," + OutHeader);

  long long number = 0;
  LineList named;
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string path = folder + listNameToPath(items[i]);
    // Item i belongs to group i + 1 whatever its text says; its group list
    // lies beside the file the item names.
    SumOutFiles(folderOf(path) + "Idata_" + std::to_string(i + 1) + "_List.csv", OutHeader, sink);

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
}

}  // namespace core
