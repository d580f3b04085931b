#include "core/maps/map_address.h"

#include <gtest/gtest.h>

#include "tests/testing.h"

namespace core {
namespace {

TEST(MapAddress, PageAddress) {
  const std::string base = "http://maps.example:8000/Map/";
  struct Case {
    const char* name;
    const char* carNo;
    const char* dates;
    const char* page;  // after the base address
  };
  const Case cases[] = {
      {"usual", "957.0236", "2021-01-05", "2021-01/Map_957.0236_2021-01-05.html"},
      {"other fourth character", "957-0236", "2021-01-05", "2021-01/Map_957.0236_2021-01-05.html"},
      {"short car number", "12", "2021-01-05", "2021-01/Map_12._2021-01-05.html"},
      {"long car number cut", "957.02361234", "2021-01-05", "2021-01/Map_957.0236_2021-01-05.html"},
      {"car number with a blank", "957 0236", "2021-01-05", "2021-01/Map_957.0236_2021-01-05.html"},
      {"blank kept in the car text", "95 .0236", "2021-01-05",
       "2021-01/Map_95 .0236_2021-01-05.html"},
      {"Korean car number", "서울가.1234", "2021-03-01", "2021-03/Map_서울가.1234_2021-03-01.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base + c.page, mapPageAddress(base, c.carNo, c.dates));
  }
}

// What reaches the address must stay a month folder and a page name.
TEST(MapAddress, RefusesWhatIsNotAPlainName) {
  struct Case {
    const char* name;
    const char* carNo;
    const char* dates;
    const char* message;
  };
  const Case cases[] = {
      {"climbing date", "957.0236", "../../etc/passwd",
       "Not a map page date: '../../etc/passwd' (yyyy-mm-dd expected)"},
      {"query in the date", "957.0236", "2021-01?x=1",
       "Not a map page date: '2021-01?x=1' (yyyy-mm-dd expected)"},
      {"fragment after the date", "957.0236", "2021-01-05#x",
       "Not a map page date: '2021-01-05#x' (yyyy-mm-dd expected)"},
      {"short date", "957.0236", "2021", "Not a map page date: '2021' (yyyy-mm-dd expected)"},
      {"letters for digits", "957.0236", "2021-ab-05",
       "Not a map page date: '2021-ab-05' (yyyy-mm-dd expected)"},
      {"empty car number", "", "2021-01-05", "Not a map page car number: ''"},
      {"slash in the car number", "9/7.0236", "2021-01-05",
       "Not a map page car number: '9/7.0236'"},
      {"query in the car number", "957.02?6", "2021-01-05",
       "Not a map page car number: '957.02?6'"},
      {"fragment in the car number", "#57.0236", "2021-01-05",
       "Not a map page car number: '#57.0236'"},
      {"percent in the car number", "957.%2f6", "2021-01-05",
       "Not a map page car number: '957.%2f6'"},
      {"backslash in the car number", "95\\.0236", "2021-01-05",
       "Not a map page car number: '95\\.0236'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_util::expectError([&] { mapPageAddress("http://h/Map/", c.carNo, c.dates); },
                              c.message);
  }
}

}  // namespace
}  // namespace core
