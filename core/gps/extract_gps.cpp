#include "core/gps/extract_gps.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/gps/gps_row.h"
#include "core/progress.h"
#include "core/records/file_names.h"
#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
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

// Adds the GPS row of `fields`, if it has one, to the file's buffer in the
// legacy code page with CR LF, and returns it as UTF-8 text when `wanted`
// (the log shows the first row). Returns false for a record without position.
bool addRow(const CommaFields& fields, bool asciiRecord, StagedFile& file, bool wanted,
            std::string& text) {
  std::string& out = file.buffer();
  const std::size_t mark = out.size();
  const GpsRowText kind = appendGpsRow(fields, out, asciiRecord);
  if (kind == GpsRowText::None) return false;
  const std::string_view row(out.data() + mark, out.size() - mark);
  if (kind == GpsRowText::Ascii) {
    if (wanted) text.assign(row);
  } else {
    const std::string utf8(row);
    out.resize(mark);
    out += encodeLegacy(utf8);
    if (wanted) text = utf8;
  }
  out += "\r\n";
  file.appended();
  return true;
}

}  // namespace

void ExtractGPS(const std::string& fn, ProgressSink& sink) {
  if (!fileExists(fn)) return;
  LineReader reader(fn);
  sink.line("--- Read : " + fn);
  logPreview(reader, sink);
  reader.reopen();

  StagedFile gpsFile(gpsFileOfLog(fn));
  CommaFields fields;
  std::string firstRow;
  std::int64_t count = 0;
  std::int64_t lines = 0;
  while (!reader.atEnd()) {
    // A stop abandons the file: the staged rows are discarded and an earlier
    // GPS file stays whole, never replaced by the rows read so far.
    if (sink.stopRequested()) throw RunStopped();
    const std::string_view line = reader.readLine();
    if (++lines % kLinesPerProgress == 0) sink.fileProgress(reader.position(), reader.size());
    const bool added = atPlace(fn, lines, [&] {
      try {
        fields.split(line);
        return addRow(fields, reader.lastLineAscii(), gpsFile, count == 0, firstRow);
      } catch (const Error&) {
        // A record that a byte 1A cuts short fails as what it is, not as
        // the field it lacks.
        const std::string cut = reader.cutShortText();
        if (!cut.empty()) throw Error(cut);
        throw;
      }
    });
    if (added) ++count;
  }

  for (const std::string& warning : reader.unreadWarnings()) sink.warning(warning);
  if (count > 0) sink.line(firstRow);
  gpsFile.commit();
  sink.line("--- Count : " + formatCount(static_cast<double>(count)));
  sink.line("--- Write : " + gpsFile.path());
  reader.close();
}

}  // namespace core
