#include "core/summary/distance.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Distance, Deg2Rad) {
  EXPECT_DOUBLE_EQ(3.14159265358979323846, Deg2Rad(180));
  EXPECT_EQ(0.017453292519943295769, Deg2Rad(1));
  EXPECT_EQ(-0.5 * 0.017453292519943295769, Deg2Rad(-0.5));
}

TEST(Distance, GreatCircle) {
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2, metres, tolerance;
  };
  const Case cases[] = {
      {"same point", 37.5, 127.0, 37.5, 127.0, 0.0, 0.0},
      {"0.0001 degree north", 37.5, 127.0, 37.5001, 127.0, 11.119, 0.0005},
      {"0.0001 degree east at 37.5", 37.5, 127.0, 37.5, 127.0001, 8.822, 0.0005},
      {"one degree of latitude", 37.0, 127.0, 38.0, 127.0, 111194.9, 0.05},
      {"one degree on the equator", 0.0, 0.0, 0.0, 1.0, 111194.9, 0.05},
      {"0.0002 degree north", 37.5, 127.0, 37.5002, 127.0, 22.239, 0.0005},
      {"half the globe", 0.0, 0.0, 0.0, 180.0, 20015086.8, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.metres, GetDistanceLatLongitude(c.lat1, c.lon1, c.lat2, c.lon2), c.tolerance);
  }
}

TEST(Distance, DirectionDoesNotMatter) {
  EXPECT_DOUBLE_EQ(GetDistanceLatLongitude(37.51, 127.02, 37.53, 127.05),
                   GetDistanceLatLongitude(37.53, 127.05, 37.51, 127.02));
}

TEST(Distance, StepLimitSeparatesTheWorkedSteps) {
  // The daily summary accepts steps below 200/9 m: 0.0001 degree of latitude
  // lies below it, 0.0002 degree above.
  const double limit = 200.0 / 9.0;
  EXPECT_LT(GetDistanceLatLongitude(37.5, 127.0, 37.5001, 127.0), limit);
  EXPECT_GT(GetDistanceLatLongitude(37.5, 127.0, 37.5002, 127.0), limit);
}

}  // namespace
}  // namespace core
