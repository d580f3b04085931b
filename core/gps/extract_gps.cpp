#include "core/gps/extract_gps.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/gps/gps_row.h"
#include "core/gps/staged_file.h"
#include "core/progress.h"
#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "core/values/format.h"

namespace core {

namespace {

constexpr int kPreviewLines = 5;
constexpr std::int64_t kLinesPerProgress = 4096;

// Shows the first lines of the log as "<i> | <line>"; a missing line shows
// as its number and " | " alone.
void logPreview(LineReader& reader, ProgressSink& sink) {
  std::string text;
  for (int i = 1; i <= kPreviewLines; ++i) {
    text = std::to_string(i) + " | ";
    text.append(reader.readLine());
    sink.line(text);
  }
}

// Writes one GPS row, in the legacy code page, with CR LF.
void writeRow(StagedFile& file, std::string_view row) {
  if (isAscii(row)) {
    file.append(row);
  } else {
    file.append(encodeLegacy(row));
  }
  file.append("\r\n");
}

}  // namespace

void ExtractGPS(const std::string& fn, ProgressSink& sink) {
  if (!fileExists(fn)) return;
  LineReader reader(fn);
  sink.line("--- Read : " + fn);
  logPreview(reader, sink);
  reader.reopen();

  StagedFile gpsFile(baseName(fn) + "_GPS.csv");
  CommaFields fields;
  std::string row;
  std::string firstRow;
  std::int64_t count = 0;
  std::int64_t lines = 0;
  while (!reader.atEnd()) {
    sink.processEvents();
    if (sink.stopRequested()) break;
    fields.split(reader.readLine());
    if (++lines % kLinesPerProgress == 0) sink.fileProgress(reader.position(), reader.size());
    row.clear();
    if (!appendGpsRow(fields, row)) continue;
    if (count == 0) firstRow = row;
    ++count;
    writeRow(gpsFile, row);
  }

  if (count > 0) sink.line(firstRow);
  gpsFile.commit();
  sink.line("--- Count : " + formatCount(static_cast<double>(count)));
  sink.line("--- Write : " + gpsFile.path());
  reader.close();
}

}  // namespace core
