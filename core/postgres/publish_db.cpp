#include "core/postgres/publish_db.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>
#include <optional>
#include <utility>

#include "core/error.h"
#include "core/export/drive_lines.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sql_run.h"

namespace core {

namespace {

// The tables published, in order, with the columns of their positions.
struct TableDescription {
  std::string_view table;
  std::string_view lat;  // a Point `geom` at lon, lat; empty: none
  std::string_view lon;
  // When true, CopySink finds the start and end positions by the fixed Drives column names, and
  // lat and lon are not used.
  bool drives = false;  // Drives: `geom` its line, `start_geom`, `end_geom`
  // An index "<table>_CarDate" on car and date that the SQLite table lacks
  // (BigData is read there in file order and filtered whole).
  std::string_view carDate[2] = {};
};

// Tables are published in this order; BigData must exist (publishDatabase throws otherwise), while
// the others are skipped when absent. An entry with empty lat and drives false, like DayQuality,
// gets no geometry column.
constexpr TableDescription kTables[] = {
    {"BigData", "GPS-Lat", "GPS-Lon", false, {"CarNO", "Dates"}},
    {"DayQuality", "", ""},
    {"Drives", "", "", true},
    {"Charges", "Lat", "Lon"},
    {"Stops", "Lat", "Lon"},
    {"Places", "Lat", "Lon"},
};

// Every row of a query as texts (NULL as empty), for the database's own
// descriptions of its tables.
class TextRows : public RowSink {
 public:
  void begin(const std::vector<std::string>& /*columns*/) override {}
  void row(const RowView& row) override {
    std::vector<std::string> texts;
    for (int i = 0; i < row.size(); ++i) {
      const Value value = row.value(i);
      if (const auto* text = std::get_if<std::string>(&value)) {
        texts.push_back(*text);
      } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        texts.push_back(std::to_string(*integer));
      } else {
        texts.emplace_back();
      }
    }
    rows.push_back(std::move(texts));
  }
  std::vector<std::vector<std::string>> rows;
};

// Returns every row of a read-only query on the SQLite connection; an empty result is how
// publishDatabase tells that a table is missing.
std::vector<std::vector<std::string>> sqliteRows(Connection& connection, const std::string& sql) {
  TextRows rows;
  runSql(connection, sql, SqlAccess::ReadOnly, rows);
  return rows.rows;
}

// PostgreSQL's type for a declared SQLite type, by SQLite's rules of
// affinity: INT bigint; CHAR, CLOB, TEXT (or no type) text; else double
// precision.
std::string_view postgresType(std::string declared) {
  // Uppercased so matching ignores case: "varchar(20)" contains CHAR and gives text, "INTEGER"
  // gives bigint because INT is tested first, and "REAL" falls through to double precision.
  for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (declared.find("INT") != std::string::npos) return "bigint";
  if (declared.empty() || declared.find("CHAR") != std::string::npos ||
      declared.find("CLOB") != std::string::npos || declared.find("TEXT") != std::string::npos) {
    return "text";
  }
  return "double precision";
}

void appendNumber(std::string& out, double value) {
  char buffer[32];
  // to_chars without a precision writes the shortest text that reads back as the same double, so
  // 0.1 becomes "0.1".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A field of COPY's text format.
void appendCopyText(std::string& out, std::string_view text) {
  // In COPY text format a backslash starts an escape and tab and newline separate fields and rows,
  // so "a<tab>b" must become a\tb to stay one field.
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

void appendCell(std::string& out, const RowView& row, int column) {
  switch (row.kind(column)) {
    case CellKind::Null:
      // \N is COPY's NULL, which keeps an empty text ("") distinct from a NULL cell.
      out += "\\N";
      break;
    case CellKind::Integer: {
      // 24 bytes hold the 20 characters of any int64, sign included.
      char buffer[24];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, row.integer(column));
      out.append(buffer, result.ptr);
      break;
    }
    case CellKind::Real:
      appendNumber(out, row.real(column));
      break;
    case CellKind::Text:
      appendCopyText(out, row.text(column));
      break;
  }
}

// "SRID=4326;POINT(lon lat)", or \N without a position.
void appendPoint(std::string& out, std::optional<double> lon, std::optional<double> lat) {
  // A missing coordinate on either axis gives a NULL geometry rather than a partial point.
  if (!lon || !lat) {
    out += "\\N";
    return;
  }
  // EWKT with SRID 4326, matching the geometry(Point, 4326) columns; longitude comes first because
  // it is x.
  out += "SRID=4326;POINT(";
  appendNumber(out, *lon);
  out += ' ';
  appendNumber(out, *lat);
  out += ')';
}

// Deleters let the connection and every result be released on each path, including the throws of
// check and fail.
struct ConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultCloser {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultCloser>;

// The first line of libpq's message.
std::string firstLine(const char* message) {
  // libpq messages can carry further lines (DETAIL, HINT); only the first is kept. A null message
  // gives an empty text.
  std::string text = message == nullptr ? "" : message;
  if (const auto end = text.find('\n'); end != std::string::npos) text.erase(end);
  return text;
}

// One connection to the server, its failures named by the server.
class Server {
 public:
  explicit Server(const std::string& url) {
    // The scheme is checked before connecting, so libpq's keyword form ("host=... dbname=...") is
    // rejected here.
    if (!url.starts_with("postgresql://") && !url.starts_with("postgres://")) {
      throw Error("Bad URL: a postgresql:// URL, as postgresql://user@host:5432/database");
    }
    connection_.reset(PQconnectdb(url.c_str()));
    // PQconnectdb returns null only when it cannot allocate; any other failure is reported through
    // PQstatus below.
    if (!connection_) throw Error("Cannot connect: out of memory");
    // The name is taken before the status check so the connection error can name the server.
    name_ = describe();
    if (PQstatus(connection_.get()) != CONNECTION_OK) {
      throw Error("Cannot connect to " + name_ + ": " +
                  firstLine(PQerrorMessage(connection_.get())));
    }
    // Server notices are dropped instead of going to stderr.
    PQsetNoticeProcessor(
        connection_.get(), [](void*, const char*) {}, nullptr);
  }

  const std::string& name() const { return name_; }

  // For statements that return no rows: any status other than PGRES_COMMAND_OK throws.
  void execute(const std::string& sql) {
    Result result(PQexec(connection_.get(), sql.c_str()));
    check(result.get(), PGRES_COMMAND_OK);
  }

  // PQescapeIdentifier always double-quotes, so "GPS-Lat" stays valid and "BigData" keeps its
  // case.
  std::string identifier(std::string_view name) {
    char* quoted = PQescapeIdentifier(connection_.get(), name.data(), name.size());
    if (quoted == nullptr) fail();
    std::string text = quoted;
    PQfreemem(quoted);
    return text;
  }

  // Once this succeeds the connection is in COPY IN state; only copy and endCopy may be used until
  // endCopy returns.
  void beginCopy(const std::string& sql) {
    Result result(PQexec(connection_.get(), sql.c_str()));
    check(result.get(), PGRES_COPY_IN);
  }
  // Sends and empties the buffer, so callers keep appending to the same string; an empty buffer
  // sends nothing.
  void copy(std::string& bytes) {
    if (bytes.empty()) return;
    if (PQputCopyData(connection_.get(), bytes.data(), static_cast<int>(bytes.size())) != 1) {
      fail();
    }
    bytes.clear();
  }
  void endCopy() {
    // The server's verdict on the whole copy arrives as the next result; the remaining results are
    // drained until null so the next PQexec finds the connection idle.
    if (PQputCopyEnd(connection_.get(), nullptr) != 1) fail();
    Result result(PQgetResult(connection_.get()));
    check(result.get(), PGRES_COMMAND_OK);
    while (Result more{PQgetResult(connection_.get())}) {
    }
  }

 private:
  // For example database "d" on the local server as u when no host is given; the password is never
  // included.
  std::string describe() const {
    PGconn* c = connection_.get();
    std::string host = PQhost(c) == nullptr ? "" : PQhost(c);
    std::string text = "database \"" + std::string(PQdb(c) == nullptr ? "" : PQdb(c)) + "\" on ";
    text += host.empty() ? "the local server" : host;
    if (PQport(c) != nullptr && *PQport(c) != '\0') text += std::string(":") + PQport(c);
    if (PQuser(c) != nullptr && *PQuser(c) != '\0') text += std::string(" as ") + PQuser(c);
    return text;
  }

  void check(PGresult* result, ExecStatusType expected) const {
    // A null result, from lack of memory or a lost connection, fails as well.
    if (result == nullptr || PQresultStatus(result) != expected) fail(result);
  }
  // The result's own message is preferred; the connection's message is the fallback.
  [[noreturn]] void fail(PGresult* result = nullptr) const {
    const char* message = result != nullptr ? PQresultErrorMessage(result) : nullptr;
    if (message == nullptr || *message == '\0') message = PQerrorMessage(connection_.get());
    throw Error(name_ + ": " + firstLine(message));
  }

  std::unique_ptr<PGconn, ConnectionCloser> connection_;
  std::string name_;
};

// Streams the rows of one SQLite table into COPY, with the geometry
// columns after the table's own.
class CopySink : public RowSink {
 public:
  // Holds references only, so server, table, request and lines must outlive the sink.
  CopySink(Server& server, const TableDescription& table, const PublishRequest& request,
           DriveLineReader& lines)
      : server_(server), table_(table), request_(request), lines_(lines) {}

  // Maps the position columns to their indexes in the SELECT * row, -1 when absent; for Drives the
  // start positions replace lat and lon.
  void begin(const std::vector<std::string>& columns) override {
    const auto find = [&](std::string_view name) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) return static_cast<int>(i);
      }
      return -1;
    };
    lat_ = find(table_.lat);
    lon_ = find(table_.lon);
    if (table_.drives) {
      lat_ = find("StartLat");
      lon_ = find("StartLon");
      endLat_ = find("EndLat");
      endLon_ = find("EndLon");
      gpsFile_ = find("GPS-File");
      first_ = find("GPS-str");
      last_ = find("GPS-end");
      startDate_ = find("StartDate");
    }
  }

  // Each row becomes one tab-separated COPY line: the table's cells in SQLite column order, which
  // matches the COPY column list, then the geometries.
  void row(const RowView& row) override {
    if (request_.stopRequested && request_.stopRequested()) throw Error("Stopped");
    ++rows_;
    std::string line;
    for (int i = 0; i < row.size(); ++i) {
      if (i > 0) line += '\t';
      appendCell(line, row, i);
    }
    if (!table_.drives) {
      if (!table_.lat.empty()) {
        line += '\t';
        appendPoint(line, row.number(lon_), row.number(lat_));
      }
      buffer_ += line;
      buffer_ += '\n';
      // Flushing at 1 MiB keeps the buffer bounded however large the table is.
      if (buffer_.size() >= kCopyBytes) server_.copy(buffer_);
      return;
    }
    // For Drives the start and end Points are written now; the LineString, the last column, is
    // appended in writeDrives once its GPS lines are read.
    line += '\t';
    appendPoint(line, row.number(lon_), row.number(lat_));
    line += '\t';
    appendPoint(line, row.number(endLon_), row.number(endLat_));
    const auto text = [&](int column) {
      return column >= 0 && row.kind(column) == CellKind::Text ? std::string(row.text(column))
                                                               : std::string();
    };
    // A missing or NULL line number becomes 0; a real value is truncated toward zero.
    const auto line_number = [&](int column) -> std::int64_t {
      const std::optional<double> value = row.number(column);
      return value ? static_cast<std::int64_t>(*value) : 0;
    };
    // sources_ and pending_ grow together, and writeDrives indexes the lines read by the same
    // position.
    sources_.push_back(
        {text(gpsFile_), text(startDate_), {line_number(first_), line_number(last_)}});
    pending_.push_back(std::move(line));
    if (pending_.size() >= kDrivesPerBatch) writeDrives();
  }

  // Writes the last partial batch of drives, then sends whatever is left; this must come before
  // endCopy.
  void end() override {
    writeDrives();
    server_.copy(buffer_);
  }

  std::int64_t rows() const { return rows_; }
  std::int64_t drivesWithoutLine() const { return drivesWithoutLine_; }

 private:
  static constexpr std::size_t kCopyBytes = 1 << 20;
  static constexpr std::size_t kDrivesPerBatch = 4096;

  // Reads the GPS lines of the whole batch at once. Three points give "SRID=4326;LINESTRING(x y,x
  // y,x y)"; fewer than two give \N, and an empty line is also counted as a drive without a line.
  void writeDrives() {
    if (pending_.empty()) return;
    const std::vector<std::vector<RoutePoint>> lines = lines_.read(sources_);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      buffer_ += pending_[i];
      buffer_ += '\t';
      if (lines[i].empty()) ++drivesWithoutLine_;
      if (lines[i].size() < 2) {
        buffer_ += "\\N";
      } else {
        buffer_ += "SRID=4326;LINESTRING(";
        for (std::size_t k = 0; k < lines[i].size(); ++k) {
          if (k > 0) buffer_ += ',';
          appendNumber(buffer_, lines[i][k].longitude);
          buffer_ += ' ';
          appendNumber(buffer_, lines[i][k].latitude);
        }
        buffer_ += ')';
      }
      buffer_ += '\n';
      if (buffer_.size() >= kCopyBytes) server_.copy(buffer_);
      // The stop question is also asked after each drive while a batch is being written.
      if (request_.stopRequested && request_.stopRequested()) throw Error("Stopped");
    }
    pending_.clear();
    sources_.clear();
  }

  Server& server_;
  const TableDescription& table_;
  const PublishRequest& request_;
  DriveLineReader& lines_;
  int lat_ = -1, lon_ = -1, endLat_ = -1, endLon_ = -1;
  int gpsFile_ = -1, first_ = -1, last_ = -1, startDate_ = -1;
  // COPY text not yet sent to the server.
  std::string buffer_;
  // pending_ holds Drives lines still waiting for their geometry; sources_ says where their GPS
  // lines are.
  std::vector<std::string> pending_;
  std::vector<DriveSource> sources_;
  std::int64_t rows_ = 0;
  std::int64_t drivesWithoutLine_ = 0;
};

// The SQLite table's own name quoted for SQLite's text of a pragma.
std::string sqliteText(std::string_view text) {
  // A SQL string literal with quotes doubled: O'x becomes 'O''x'.
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

// Publishes the study in the SQLite connection to the PostgreSQL server; everything from BEGIN on
// is either committed together or, on a throw, left uncommitted when the Server closes its
// connection.
PublishOutcome publishDatabase(Connection& connection, const PublishRequest& request) {
  connection.connect();
  std::vector<const TableDescription*> tables;
  for (const TableDescription& table : kTables) {
    if (!sqliteRows(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = " +
                                    sqliteText(table.table))
             .empty()) {
      tables.push_back(&table);
    } else if (table.table == "BigData") {
      throw Error("No table BigData in \"" + connection.database() + "\"");
    }
  }
  // Checked before any connection to the server is made.
  if (request.schema.empty()) throw Error("Bad --schema: empty");

  Server server(request.url);
  PublishOutcome outcome;
  outcome.server = server.name();
  // The new study is made in a schema of its own, and takes the place of
  // the old one at the end: readers keep reading the old one meanwhile.
  const std::string target = server.identifier(request.schema);
  // The staging schema's name; CREATE SCHEMA below fails if a schema with this name already
  // exists.
  const std::string schema = server.identifier(request.schema + "_publishing");
  // Reports only warnings and above, hiding notices such as "extension already exists".
  server.execute("SET client_min_messages = warning");
  server.execute("CREATE EXTENSION IF NOT EXISTS postgis");
  server.execute("BEGIN");
  server.execute("CREATE SCHEMA " + schema);
  // One reader serves every table; only Drives uses it.
  DriveLineReader lines(connection.handle(), request.gpsFolders, request.driveRows);
  for (const TableDescription* table : tables) {
    const std::string name = std::string(table->table);
    const std::string qualified = schema + "." + server.identifier(name);
    std::string create = "CREATE TABLE " + qualified + " (";
    std::string columns;
    // Columns in cid order, which is also the order of SELECT *, so the COPY column list and the
    // sink's cells line up.
    for (const std::vector<std::string>& column :
         sqliteRows(connection, "SELECT name, type FROM pragma_table_info(" + sqliteText(name) +
                                    ") ORDER BY cid")) {
      if (!columns.empty()) columns += ", ";
      columns += server.identifier(column[0]);
      // The first column follows "(" with no comma.
      create += (create.back() == '(' ? "" : ", ") + server.identifier(column[0]) + " " +
                std::string(postgresType(column[1]));
    }
    std::vector<std::string> geometries;
    if (table->drives) {
      create += ", start_geom geometry(Point, 4326), end_geom geometry(Point, 4326)";
      create += ", geom geometry(LineString, 4326)";
      geometries = {"start_geom", "end_geom", "geom"};
    } else if (!table->lat.empty()) {
      create += ", geom geometry(Point, 4326)";
      geometries = {"geom"};
    }
    server.execute(create + ")");
    for (const std::string& geometry : geometries) columns += ", " + geometry;
    // Geometry names follow the table's own columns, matching the layout of CopySink's lines.
    server.beginCopy("COPY " + qualified + " (" + columns + ") FROM STDIN");
    CopySink sink(server, *table, request, lines);
    // rowid order sends the rows in SQLite's storage order.
    runSql(connection, "SELECT * FROM \"" + name + "\" ORDER BY rowid", SqlAccess::ReadOnly, sink);
    server.endCopy();
    outcome.tables.push_back({name, sink.rows()});
    outcome.drivesWithoutLine += sink.drivesWithoutLine();

    // The SQLite table's indexes, then one of each geometry.
    std::string index;
    std::string indexColumns;
    const auto makeIndex = [&] {
      if (index.empty()) return;
      server.execute("CREATE INDEX " + server.identifier(index) + " ON " + qualified + " (" +
                     indexColumns + ")");
      indexColumns.clear();
    };
    // origin 'c' keeps only indexes made by CREATE INDEX. Rows (ix_a, CarNO), (ix_a, Dates),
    // (ix_b, No) give ix_a on (CarNO, Dates), then ix_b on (No).
    for (const std::vector<std::string>& part :
         sqliteRows(connection, "SELECT l.name, i.name FROM pragma_index_list(" + sqliteText(name) +
                                    ") AS l, pragma_index_info(l.name) AS i WHERE l.origin = 'c' "
                                    "ORDER BY l.seq DESC, i.seqno")) {
      if (part[0] != index) {
        makeIndex();
        index = part[0];
      }
      if (!indexColumns.empty()) indexColumns += ", ";
      indexColumns += server.identifier(part[1]);
    }
    makeIndex();
    // Only BigData has one: "BigData_CarDate" on ("CarNO", "Dates").
    if (!table->carDate[0].empty()) {
      index = name + "_CarDate";
      indexColumns =
          server.identifier(table->carDate[0]) + ", " + server.identifier(table->carDate[1]);
      makeIndex();
    }
    // One GiST index per geometry column, for example "Drives_start_geom".
    for (const std::string& geometry : geometries) {
      server.execute("CREATE INDEX " + server.identifier(name + "_" + geometry) + " ON " +
                     qualified + " USING GIST (" + geometry + ")");
    }
  }
  // Grants go on the staging schema and stay with it through the rename.
  if (!request.grantRead.empty()) {
    const std::string role = server.identifier(request.grantRead);
    server.execute("GRANT USAGE ON SCHEMA " + schema + " TO " + role);
    server.execute("GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO " + role);
  }
  // Drop and rename happen inside the transaction, so readers see either the old study or the new
  // one.
  server.execute("DROP SCHEMA IF EXISTS " + target + " CASCADE");
  server.execute("ALTER SCHEMA " + schema + " RENAME TO " + target);
  server.execute("COMMIT");
  return outcome;
}

}  // namespace core
