#ifndef VOLTARYN_CORE_POSTGRES_PUBLISH_DB_H_
#define VOLTARYN_CORE_POSTGRES_PUBLISH_DB_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/route_export.h"

namespace core {

class Connection;

struct PublishRequest {
  // A postgresql:// (or postgres://) URL. The password comes from it or from
  // libpq's usual sources (PGPASSWORD, ~/.pgpass) and is never shown.
  std::string url;
  std::string schema = "voltaryn";
  std::string grantRead;  // a role given USAGE and SELECT; empty: none
  // Where the drives' GPS files are looked for after the folders the
  // database records (DriveLineReader), and which of their rows make a line.
  std::vector<std::string> gpsFolders;
  RouteRows driveRows;
  // Asked between rows: true stops the copy, which is then rolled back, and
  // throws Error "Stopped".
  std::function<bool()> stopRequested;
};

struct PublishedTable {
  std::string table;
  std::int64_t rows = 0;
};

struct PublishOutcome {
  std::string server;  // "database \"<db>\" on <host>:<port> as <user>"
  std::vector<PublishedTable> tables;
  std::int64_t drivesWithoutLine = 0;  // drives whose GPS file was not found
};

// The tables of the study in `connection` (BigData, and DayQuality, Drives,
// Charges, Stops, Places where the database has them) copied into schema
// request.schema of the PostgreSQL server at request.url, in one
// transaction that makes the new study in schema "<schema>_publishing" and
// at its end drops the old schema and gives the new one its name: readers
// see the old study (while the new one is copied, too) or the new one,
// never a part. Every column keeps its name and value
// (INTEGER as bigint, REAL as double precision, text as text); positions
// become PostGIS geometry columns in EPSG:4326 with GiST indexes: BigData,
// Charges, Stops and Places `geom` Points, Drives `geom` the LineString of
// its rows (NULL when its GPS file is not found or it has one row) and
// `start_geom`, `end_geom` Points. The indexes of the SQLite tables are made
// again. Throws Error "Bad URL: a postgresql:// URL", "Cannot connect to
// <server>: <libpq's message>", "<server>: <the server's message>" for a
// statement that fails (nothing of the new study is kept), "No table
// BigData in \"<db>\"", or a GPS file's read error.
PublishOutcome publishDatabase(Connection& connection, const PublishRequest& request);

}  // namespace core

#endif  // VOLTARYN_CORE_POSTGRES_PUBLISH_DB_H_
