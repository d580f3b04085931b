/*
 * Tests filter building, paging, streaming, deleting and the error paths of the day queries
 * against a small BigData whose rows are kDays: most tests make the database in a temporary
 * directory, open a Connection and compare the No values read with those expected, while the
 * SQL-only tests inspect SqlWhere and likeToGlob directly.
 */
#include "core/store/day_query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>

#include "core/error.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

struct Day {
  int no;
  int group;
  const char* carNo;
  const char* dates;
  const char* chrTime;
  const char* region;  // nullptr: NULL
  const char* usage;   // nullptr: NULL
};

// Car numbers hold the characters that LIKE, GLOB and SQL quoting treat
// specially, and letters in both cases; No 10000 and above are included.
const Day kDays[] = {
    {1, 1, "105.0001", "2021-01-05", "00:00:00", "광주", "택시"},
    {2, 1, "105.0001", "2021-03-06", "01:30:00", "광주", "택시"},
    {3, 2, "212.0012", "2021-03-07", "00:00:00", "서울", "법인 택시"},
    {4, 9, "905.0020", "2021-03-08", "00:20:00", nullptr, nullptr},
    {5, 3, "3ab.0001", "2021-02-01", "00:00:00", "남양주", "자가용"},
    {6, 3, "3AB.0001", "2021-02-02", "02:00:00", "천안", "버스"},
    {7, 4, "4'x.0001", "2021-02-03", "00:00:00", "서울", "택시"},
    {8, 4, "4[1].0001", "2021-02-04", "00:00:00", "서울", "택시"},
    {9, 5, "5*.0001", "2021-02-05", "00:00:00", "서울", "택시"},
    {10, 5, "5?.0001", "2021-02-06", "00:00:00", "서울", "택시"},
    {11, 5, "5%.0001", "2021-02-07", "00:00:00", "서울", "택시"},
    {10000, 2, "212.0012", "2021-03-09", "03:00:00", "서울", "법인 택시"},
    {12000, 9, "905.0020", "2021-10-01", "00:00:00", "제주", "렌터카"},
};

// A filter from its choices, in the order of DayFilter.
DayFilter filterOf(int group, std::string month, std::string region, int charging,
                   std::string carNo, std::string usage = "") {
  DayFilter filter;
  filter.group = group;
  filter.month = std::move(month);
  filter.region = std::move(region);
  filter.charging = charging;
  filter.carNo = std::move(carNo);
  filter.usage = std::move(usage);
  return filter;
}

std::string makeDatabase(const TempDir& dir) {
  using I = std::int64_t;
  std::vector<testing_util::DayRow> rows;
  for (const Day& d : kDays) {
    // DistGPS is 1000 times No, so sorting on it follows No: 12000 comes first when descending.
    rows.push_back(
        testing_util::dayWith({{"No", I{d.no}},
                               {"Groups", I{d.group}},
                               {"CarNO", std::string(d.carNo)},
                               {"Dates", std::string(d.dates)},
                               {"DistGPS", I{1000} * d.no},
                               {"ChrTime", std::string(d.chrTime)},
                               {"Region", d.region ? Value(std::string(d.region)) : Value()},
                               {"Usage", d.usage ? Value(std::string(d.usage)) : Value()}}));
  }
  const std::string path = dir.file("BigData.db");
  // The rows go in kDays order, so row r of an unsorted query has rowid r + 1, as PagesAndOrder
  // relies on.
  testing_util::writeBigData(path, rows);
  return path;
}

// The No of every row of an open query, reading every page.
std::vector<std::int64_t> allNumbers(DayQuery& query) {
  while (query.canFetchMore()) query.fetchMore(2);
  // The loop above drains the statement in pages of two, so several fetchMore calls and the final
  // short page run before the rows are read.
  std::vector<std::int64_t> numbers;
  for (std::size_t r = 0; r < query.rowCount(); ++r) {
    numbers.push_back(std::get<std::int64_t>(query.value(r, 0)));
  }
  return numbers;
}

TEST(DayQuery, LikeToGlob) {
  struct Case {
    const char* name;
    const char* like;
    const char* glob;
  };
  // Only the LIKE wildcards change meaning; GLOB's own specials become one-character classes, and
  // a quote or Hangul passes through unchanged, since the pattern is bound rather than spliced
  // into SQL.
  const Case cases[] = {
      {"plain", "2021-03", "2021-03"},    {"percent and underscore", "%1_3%", "*1?3*"},
      {"glob star", "5*", "5[*]"},        {"glob question mark", "5?", "5[?]"},
      {"glob bracket", "4[1]", "4[[]1]"}, {"quote", "4'x", "4'x"},
      {"korean", "광주", "광주"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.glob, likeToGlob(c.like));
  }
}

TEST(DayQuery, WhereBindsEveryText) {
  DayFilter filter;
  // Group position 6 binds 9, charging 1 adds the NOT condition, and the texts with quotes must
  // travel as parameters unchanged.
  filter.group = 6;
  filter.month = "2021-03";
  filter.region = "서울";
  filter.charging = 1;
  filter.carNo = "1' OR 'a'='a";
  filter.usage = "택시' OR '1'='1";
  const SqlWhere where = dayWhere(filter);
  // commonWhere emits group, month, region and usage first; dayWhere then adds charging and the
  // car number, which fixes the numbering ?1..?6.
  EXPECT_EQ(
      "\"Groups\" = ?1 AND \"Dates\" GLOB ?2 AND \"Region\" GLOB ?3 AND \"Usage\" GLOB ?4"
      " AND NOT (\"ChrTime\" GLOB ?5) AND \"CarNO\" GLOB ?6",
      where.sql);
  const std::vector<Value> expected = {std::int64_t{9},           std::string("*2021-03*"),
                                       std::string("*서울*"),     std::string("*택시' OR '1'='1*"),
                                       std::string("*00:00:00*"), std::string("*1' OR 'a'='a*")};
  EXPECT_EQ(expected, where.parameters);
  EXPECT_EQ("", dayWhere(DayFilter{}).sql);
}

TEST(DayQuery, FromBoxes) {
  // Position 0 with the box's "전체" text and region position -1 leave month and region empty, so
  // there is no condition at all.
  const DayFilter none = dayFilterFromBoxes(0, 0, "전체", -1, "전체", 0, "");
  EXPECT_EQ("", dayWhere(none).sql);
  // Region position 1 is the first that counts, so "광주" is kept.
  const DayFilter some = dayFilterFromBoxes(3, 3, "2021-03", 1, "광주", 2, "12");
  EXPECT_EQ(3, some.group);
  EXPECT_EQ("2021-03", some.month);
  EXPECT_EQ("광주", some.region);
  EXPECT_EQ(2, some.charging);
  EXPECT_EQ("12", some.carNo);
}

TEST(DayQuery, FiltersMatchTheFilterLanguage) {
  TempDir dir;
  Connection connection(makeDatabase(dir));
  struct Case {
    const char* name;
    std::vector<std::int64_t> expected;
    DayFilter filter;
  };
  // Traced from kDays: "all five" keeps only 10000, because No 3 shares its group, month, region
  // and car but has ChrTime 00:00:00 and so counts as not charged. "0%0_0" becomes "*0*0?0*",
  // which matches 105.0001 and 905.0020 but not 212.0012. "ab" finds only 3ab.0001, since GLOB,
  // unlike SQLite's default LIKE for ASCII, tells cases apart.
  const Case cases[] = {
      {"no filter shows No 10000 and above", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10000, 12000}, {}},
      {"group 2 keeps No 10000", {3, 10000}, filterOf(2, "", "", 0, "")},
      {"group other is 9", {4, 12000}, filterOf(6, "", "", 0, "")},
      {"month", {2, 3, 4, 10000}, filterOf(0, "2021-03", "", 0, "")},
      {"region; NULL never matches", {3, 7, 8, 9, 10, 11, 10000}, filterOf(0, "", "서울", 0, "")},
      {"region part", {5}, filterOf(0, "", "양", 0, "")},
      {"charged", {2, 4, 6, 10000}, filterOf(0, "", "", 1, "")},
      {"no charging", {1, 3, 5, 7, 8, 9, 10, 11, 12000}, filterOf(0, "", "", 2, "")},
      {"car number", {3, 10000}, filterOf(0, "", "", 0, "12")},
      {"letters compare case-sensitively", {5}, filterOf(0, "", "", 0, "ab")},
      {"upper case", {6}, filterOf(0, "", "", 0, "AB")},
      {"underscore is one character", {5, 6}, filterOf(0, "", "", 0, "3__.")},
      {"percent is any run", {1, 2, 4, 12000}, filterOf(0, "", "", 0, "0%0_0")},
      {"single quote", {7}, filterOf(0, "", "", 0, "4'x")},
      {"bracket is no class", {8}, filterOf(0, "", "", 0, "[1]")},
      {"star is literal", {9}, filterOf(0, "", "", 0, "5*")},
      {"question mark is literal", {10}, filterOf(0, "", "", 0, "5?")},
      {"quote cannot add conditions", {}, filterOf(0, "", "", 0, "1' OR 'a'='a")},
      {"all five", {10000}, filterOf(2, "2021-03", "서울", 1, "212")},
      {"usage contains; NULL never matches",
       {1, 2, 3, 7, 8, 9, 10, 11, 10000},
       filterOf(0, "", "", 0, "", "택시")},
      {"usage", {6}, filterOf(0, "", "", 0, "", "버스")},
      {"usage part", {3, 10000}, filterOf(0, "", "", 0, "", "법인")},
      {"usage with a blank", {3, 10000}, filterOf(0, "", "", 0, "", "인 택")},
      {"usage quote cannot add conditions", {}, filterOf(0, "", "", 0, "", "택시' OR '1'='1")},
      {"usage and region", {3, 7, 8, 9, 10, 11, 10000}, filterOf(0, "", "서울", 0, "", "시")},
      {"usage and month", {3, 10000}, filterOf(0, "2021-03", "", 0, "", "법인 택시")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayQuery query(connection);
    query.open(c.filter);
    EXPECT_EQ(c.expected, allNumbers(query));
    // The count must agree with the rows read through every page, as both use the same dayWhere.
    EXPECT_EQ(static_cast<std::int64_t>(c.expected.size()), countDays(connection, c.filter));
  }
  // No 10000 and 12000 are counted like any other row.
  EXPECT_EQ(static_cast<std::int64_t>(std::size(kDays)), countAllDays(connection));
}

TEST(DayQuery, PagesAndOrder) {
  TempDir dir;
  Connection connection(makeDatabase(dir));
  DayQuery query(connection);
  query.open({}, DaySort{4, true});               // DistGPS, 1000 * No
  EXPECT_EQ(std::size(kDays), query.rowCount());  // one page holds them all
  EXPECT_FALSE(query.canFetchMore());
  EXPECT_EQ(std::int64_t{12000}, std::get<std::int64_t>(query.value(0, 0)));
  EXPECT_EQ(std::int64_t{1}, std::get<std::int64_t>(query.value(query.rowCount() - 1, 0)));

  query.open(filterOf(5, "", "", 0, ""), DaySort{2, false});  // CarNO ascending: "5%" < "5*" < "5?"
  EXPECT_EQ((std::vector<std::int64_t>{11, 9, 10}), allNumbers(query));

  DayQuery paged(connection);
  // Pages of five over 13 rows: open reads 5, then 5, then 3 with the end reached, after which
  // fetchMore returns 0 and rowCount stays 13.
  paged.open({}, {}, 5);
  EXPECT_EQ(5u, paged.rowCount());
  EXPECT_TRUE(paged.canFetchMore());
  EXPECT_EQ(5u, paged.fetchMore(5));
  EXPECT_EQ(3u, paged.fetchMore(5));
  EXPECT_FALSE(paged.canFetchMore());
  EXPECT_EQ(0u, paged.fetchMore(5));
  EXPECT_EQ(std::size(kDays), paged.rowCount());
  // Row 3 is No 4, whose field 2 (CarNO) is 905.0020 and whose rowid follows insertion order.
  EXPECT_EQ("905.0020", paged.text(3, 2));
  EXPECT_EQ(std::int64_t{4}, paged.rowid(3));
  // Index 13 equals rowCount, one past the last row.
  expectError([&] { paged.value(std::size(kDays), 0); }, "List index out of bounds (13)");
}

TEST(DayQuery, ClosingReleasesTheFile) {
  TempDir dir;
  const std::string path = makeDatabase(dir);
  Connection connection(path);
  DayQuery query(connection);
  query.open({}, {});
  // Either a statement is still open, or the single page read all 13 rows and finished it.
  ASSERT_TRUE(query.canFetchMore() || query.rowCount() == std::size(kDays));
  // Both the query and the connection must let go before the other writer below can delete.
  query.close();
  connection.disconnect();
  // Another program can write once the browsing connection let go.
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  // A zero busy timeout makes the write fail at once instead of waiting if any lock remained.
  sqlite3_busy_timeout(other, 0);
  EXPECT_EQ(SQLITE_OK,
            sqlite3_exec(other, "DELETE FROM BigData WHERE \"No\" = 1", nullptr, nullptr, nullptr));
  sqlite3_close(other);
}

TEST(DayQuery, StreamsEveryRow) {
  TempDir dir;
  Connection connection(makeDatabase(dir));
  // Records the column names and the CarNO (field 2) of each row as it streams past.
  struct Collect : RowSink {
    std::vector<std::string> columns;
    std::vector<std::string> carNos;
    void begin(const std::vector<std::string>& names) override { columns = names; }
    void row(const RowView& row) override { carNos.emplace_back(row.text(2)); }
  } sink;
  // Region 서울 and car text "5" select No 9, 10 and 11; CarNO descending orders them "5?", "5*",
  // "5%" by byte value.
  readDays(connection, filterOf(0, "", "서울", 0, "5"), DaySort{2, true}, sink);
  ASSERT_EQ(22u, sink.columns.size());
  EXPECT_EQ("No", sink.columns.front());
  EXPECT_EQ("Usage", sink.columns.back());
  EXPECT_EQ((std::vector<std::string>{"5?.0001", "5*.0001", "5%.0001"}), sink.carNos);
}

TEST(DayQuery, DeleteDayByRowid) {
  TempDir dir;
  const std::string path = makeDatabase(dir);
  Connection connection(path);
  DayQuery query(connection);
  query.open({}, {});
  // The rowid is taken and the query closed before deleting, so no open statement reads the table
  // during the delete.
  const std::int64_t second = query.rowid(1);
  const std::int64_t secondNo = std::get<std::int64_t>(query.value(1, 0));
  query.close();
  deleteDay(connection, second);
  EXPECT_EQ(static_cast<std::int64_t>(std::size(kDays)) - 1, countAllDays(connection));
  query.open({}, {});
  for (std::int64_t no : allNumbers(query)) EXPECT_NE(secondNo, no);
  query.close();
  // The same rowid a second time changes nothing and so throws.
  expectError([&] { deleteDay(connection, second); }, "The row is no longer in table BigData");
}

TEST(DayQuery, MissingDatabaseIsNotCreated) {
  TempDir dir;
  const std::string path = dir.file("BigData.db");
  Connection connection(path);
  // With creation off, the open fails on the missing file; the query stays closed and no file
  // appears.
  connection.setCreateMissing(false);
  DayQuery query(connection);
  expectError([&] { query.open({}); },
              "Database \"" + path + "\" does not exist; make one with voltaryn-cli load-db");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(query.isOpen());
}

TEST(DayQuery, MissingTableNamesTheFile) {
  TempDir dir;
  const std::string path = dir.file("Empty.db");
  // A database holding only another table makes countAllDays stop at requireTable, whose message
  // names the path and the load hint.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE Other (x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Connection connection(path);
  connection.setCreateMissing(false);
  expectError([&] { countAllDays(connection); },
              "No table BigData in \"" + path + "\"; load one with voltaryn-cli load-db");
}

}  // namespace
}  // namespace core
