#include "core/gps/quick_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/text/comma_fields.h"
#include "core/values/parse.h"
#include "tests/quick_gps_rows.h"

namespace core {
namespace {

const std::string kHead = "VLT-EV-A-0018,2021-03-01";

// Every row that the lead knows has the vehicle, date and time the split
// gives it, and every one of its seconds that the split reads as plain and
// next is known; rows of another head, gaps and other forms are not.
TEST(RowLead, KnowsARowOnlyByTheFieldsTheSplitGivesIt) {
  std::vector<std::string> rows;
  for (const char* rest : {
           ",09:59:58,1,2,3,4,5,N",   // sets the head
           ",09:59:59,1,2,3,4,5,N",   // not known: the head came after its time
           ",10:00:00,1,2,3,4,5,N",   // known: minute and hour turn
           ",10:00:02,1,2,3,4,5,N",   // a gap
           ",10:00:03,1,2,3,4,5,N",   // known again
           ",10:00:04 ,1,2,3,4,5,N",  // a blank, which the split reads as the end of the time
           ",10:00:05,1,2,3,4,5,N",   // known: a second after the time of the split
           ",10:00:06,1,2,3,4,5,N",   // known
           ",23:59:59,1,2,3,4,5,N",   // a gap
           ",00:00:00,1,2,3,4,5,N",   // not known: a day has no second after 23:59:59
       }) {
    rows.push_back(kHead + rest);
  }
  rows.push_back("VLT-EV-A-0019,2021-03-01,00:00:01,1,2,3,4,5,N");  // another vehicle
  rows.push_back("VLT-EV-A-0019,2021-03-01,00:00:02,1,2,3,4,5,N");  // known
  // A vehicle quoted with a comma in it: the same bytes unquoted are two fields.
  rows.push_back("\"VLT-EV-A,0019\",2021-03-01,00:00:03,1,2,3,4,5,N");
  rows.push_back("VLT-EV-A,0019,2021-03-01,00:00:04,1,2,3,4,5,N");
  const std::vector<bool> known = {false, false, true,  false, true, false, true,
                                   true,  false, false, false, true, false, false};
  RowLead lead;
  CommaFields fields;
  std::string head;  // of the row before, as the split gives it
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    fields.split(rows[i]);
    const bool begins = lead.begins(rows[i]);
    EXPECT_EQ(known[i], begins);
    if (begins) {
      EXPECT_EQ(head, fields.joined(0, 1));
      std::int32_t seconds = -1;
      ASSERT_TRUE(readPlainSeconds(fields[2], seconds));
      EXPECT_EQ(seconds, lead.seconds());
      EXPECT_EQ(fields.joined(0, 2).size() + 1, lead.size());
      lead.advance();
    } else {
      lead.follow(fields[2]);
    }
    head = fields.joined(0, 1);
    lead.setHead(head);
  }
}

// The six fields after a lead, as the split gives them, or none: rows of
// the table that tests the quick read and texts around its limits.
TEST(ReadQuickFields, GivesTheFieldsOfTheSplitOrNone) {
  std::vector<std::string> rows = testing_util::quickGpsRows();
  const std::string lead = kHead + ",10:00:00,";
  for (const char* rest : {"1,2,3,4,5,N", "1,2,3,4,5,", ",,,,,", "1,2,3,4,5,N,7", "1,2,3,4,5",
                           "1,2,3,\"4\",5,N", "1,2, 3,4,5,N", "1,2,3,4,5,N ",
                           "37.12345678901234567890123,127.12345678901234567890123,0.0,80,0,N",
                           "37.1234567890123456789012,127.12345678901234567890123,0.0,80,0,N"}) {
    rows.push_back(lead + rest);
  }
  int quick = 0;
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    const CommaFields fields(row);
    ASSERT_GE(fields.count(), 3u);
    const std::string_view rest = std::string_view(row).substr(fields.joined(0, 2).size() + 1);
    QuickFields q;
    if (!readQuickFields(rest, q)) continue;
    ++quick;
    ASSERT_EQ(9u, fields.count());
    EXPECT_EQ(fields[3], q.lat);
    EXPECT_EQ(fields[4], q.lon);
    EXPECT_EQ(fields[5], q.gpsSpeed);
    EXPECT_EQ(fields[6], q.soc);
    EXPECT_EQ(fields[7], q.vehicleSpeed);
    EXPECT_EQ(fields[8], q.charging);
    EXPECT_EQ(fields.joined(3, 4), q.position);
    EXPECT_EQ(fields.joined(3, 8).size(), q.room);
  }
  // The rows of the table but the two with quotes and the long one, and the
  // plain rests of six fields and up to 64 bytes.
  EXPECT_EQ(static_cast<int>(testing_util::quickGpsRows().size()) - 3 + 3 + 1, quick);
}

// A speed is plainly not above the limit only when the real rule reads it
// as not above; every plain text is judged, every other form left alone.
TEST(SpeedLimit, AgreesWithTheRealRule) {
  for (const double limit : {0.0, 0.5, 1.0, 5 / 3.6, 9.99, 10.0, 12.5}) {
    const SpeedLimit speedLimit(limit);
    for (const char* text :
         {"0",    "0.0",    "0.009",    "0.00900",    "1",           "1.",   "1.0",      "1.3",
          "1.38", "1.3888", "1.3889",   "1.38888888", "1.388888888", "1.39", "01.3",     ".4",
          "9.",   "9.99",   "9.999999", "10.0",       "10",          "12.5", "12.50001", "99.9",
          "1e0",  "+0.5",   "-0.5",     "0.5 ",       "1.a",         "1..0", "."}) {
      SCOPED_TRACE(std::string(text) + " against " + std::to_string(limit));
      // As field 5 of a row: bytes of the row lie in front of it.
      const std::string before = kHead + ",10:00:00,1,2,";
      const std::string row = before + text + ",80,0,N";
      const std::string_view speed = std::string_view(row).substr(before.size(), std::strlen(text));
      double plain;
      const bool isPlain = readPlainDecimal(speed, plain);
      const bool slow = speedLimit.plainlyNotAbove(speed);
      if (isPlain) {
        EXPECT_EQ(!(parseReal(speed) > limit), slow);
      } else {
        EXPECT_FALSE(slow);
      }
    }
  }
}

}  // namespace
}  // namespace core
