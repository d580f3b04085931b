/*
 * Tests reading and counting the rows of the Charges table through readEvents and countEvents
 * under a DayFilter and a DaySort. The fixture writes a merged-table file holding only its header
 * in the legacy code page, plus a Charges CSV of four sessions, loads them into BigData.db with
 * loadBigData, and points the Connection at that file. Every query goes through keys(), which
 * joins "car date;" for each row read and checks that the row count agrees with countEvents for
 * the same filter. The last two tests check the error text for a missing table and for a missing
 * column.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/records/day_record_format.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/store/load_big_data.h"
#include "core/store/row_view.h"
#include "core/text/code_page.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;
using testing_util::writeFile;

// The CarNO and StartDate (or Dates) of every row, "car date;".
class Keys : public RowSink {
 public:
  // Records the position of CarNO and of the date column, whichever of StartDate or Dates the
  // table has; if a name occurs twice, the later position wins.
  void begin(const std::vector<std::string>& columns) override {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] == "CarNO") car_ = static_cast<int>(i);
      if (columns[i] == "StartDate" || columns[i] == "Dates") date_ = static_cast<int>(i);
    }
  }
  void row(const RowView& row) override {
    // One "car date;" entry per row, so keys() can count rows by counting semicolons.
    text += std::string(row.text(car_)) + " " + std::string(row.text(date_)) + ";";
  }
  std::string text;

 private:
  int car_ = -1, date_ = -1;
};

// Ends every line with CRLF, the last one included, so the file closes with a line break.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A session of car `car` in `region` from `date`, one row each.
std::string session(const std::string& car, const std::string& date, const std::string& region,
                    const std::string& usage = "택시") {
  // The first field is the car number's first character, so "157.0018" gives 1; the cases show
  // group 1 picking both 157 rows and group 6 picking the 957 row. Each session starts and ends on
  // the same date, from 20:00 to 21:00, lasting 3600 seconds.
  return car.substr(0, 1) + "," + car + "," + date + ",20:00:00," + date +
         ",21:00:00,3600,61,40,80,40,37.5,127.0,A1,1,61," + region + "," + usage + ",";
}

class EventQuery : public ::testing::Test {
 protected:
  EventQuery() {
    // Only the merged file is run through encodeLegacy; the Charges CSV is written as given.
    writeFile(dir_.file("BigData_ANSI.csv"), encodeLegacy(crlf({mergedTableHeader()})));
    writeFile(
        dir_.file("BigCharges.csv"),
        crlf({headerOf(kChargesTable), session("157.0018", "2021-03-02", "광주"),
              session("257.0019", "2021-03-01", "서울"), session("157.0018", "2021-04-01", "광주"),
              session("957.0236", "2021-03-05", "서울", "버스")}));
    loadBigData(dir_.file("BigData_ANSI.csv"), dir_.file("BigData.db"));
    connection_.setDatabase(dir_.file("BigData.db"));
  }

  // EXPECT_EQ rather than ASSERT, so a read/count mismatch is recorded and the case's text is
  // still compared.
  std::string keys(const DayFilter& filter, DaySort sort = {}) {
    Keys sink;
    readEvents(connection_, kChargesTable, filter, sort, sink);
    EXPECT_EQ(static_cast<std::int64_t>(std::count(sink.text.begin(), sink.text.end(), ';')),
              countEvents(connection_, kChargesTable, filter));
    return sink.text;
  }

  TempDir dir_;
  Connection connection_;
};

TEST_F(EventQuery, TheDayFilterNarrowsTheEventsButForCharging) {
  struct Case {
    const char* name;
    DayFilter filter;
    DaySort sort;
    const char* keys;
  };
  // Default sort keeps table order. With sort {1, true} the March rows come back as 957, 257, 157,
  // descending by car number, not by date. The "157%" car pattern keeps both 157 rows, even though
  // the charging choice 2 is also set.
  const Case cases[] = {
      {"all, in table order",
       {},
       {},
       "157.0018 2021-03-02;257.0019 2021-03-01;157.0018 2021-04-01;957.0236 2021-03-05;"},
      {"group 1", {1, "", "", 0, "", ""}, {}, "157.0018 2021-03-02;157.0018 2021-04-01;"},
      {"group other is 9", {6, "", "", 0, "", ""}, {}, "957.0236 2021-03-05;"},
      {"month in the start date",
       {0, "2021-03", "", 0, "", ""},
       {1, true},
       "957.0236 2021-03-05;257.0019 2021-03-01;157.0018 2021-03-02;"},
      {"region", {0, "", "서울", 0, "", ""}, {}, "257.0019 2021-03-01;957.0236 2021-03-05;"},
      {"usage", {0, "", "", 0, "", "버스"}, {}, "957.0236 2021-03-05;"},
      {"usage and region", {0, "", "서울", 0, "", "택시"}, {}, "257.0019 2021-03-01;"},
      {"car and the charging choice, which does not apply",
       {0, "", "", 2, "157%", ""},
       {2, false},
       "157.0018 2021-03-02;157.0018 2021-04-01;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.keys, keys(c.filter, c.sort));
  }
}

TEST_F(EventQuery, AMissingTableSaysHowToMakeIt) {
  testing_util::expectError([&] { countEvents(connection_, kDrivesTable, {}); },
                            "No table Drives in \"" + dir_.file("BigData.db") +
                                "\"; make it with the drives step, merge and voltaryn-cli load-db");
}

// A table loaded before its files had a column would give the column's
// name as every row's value.
TEST_F(EventQuery, ATableWithoutAColumnOfItsFilesSaysHowToMakeIt) {
  // The connection is closed before sqlText changes the file; sqlText is expected to print nothing
  // for the ALTER.
  connection_.disconnect();
  EXPECT_EQ("",
            testing_util::sqlText(dir_.file("BigData.db"), "ALTER TABLE Charges DROP COLUMN Cut"));
  Keys sink;
  testing_util::expectError([&] { readEvents(connection_, kChargesTable, {}, {}, sink); },
                            "No column Cut in table Charges of \"" + dir_.file("BigData.db") +
                                "\"; make it with the drives step, merge and voltaryn-cli load-db");
}

}  // namespace
}  // namespace core
