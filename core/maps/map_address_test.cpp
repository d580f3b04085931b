#include "core/maps/map_address.h"

#include <gtest/gtest.h>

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
      {"short date", "957.0236", "2021", "2021/Map_957.0236_2021.html"},
      {"Korean car number", "서울가.1234", "2021-03-01", "2021-03/Map_서울가.1234_2021-03-01.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base + c.page, mapPageAddress(base, c.carNo, c.dates));
  }
}

}  // namespace
}  // namespace core
