#include "core/summary/distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace core {
namespace {

// Distances on a sphere of radius 6371 km, worked out here without the code's
// constants: a degree of a great circle is 1/360 of its circumference.
constexpr double kRadiusMetres = 6371000.0;
constexpr double kMetresPerDegree = 2 * std::numbers::pi * kRadiusMetres / 360;  // 111194.93 m

TEST(Distance, Deg2Rad) {
  EXPECT_DOUBLE_EQ(std::numbers::pi, Deg2Rad(180));
  EXPECT_DOUBLE_EQ(2 * std::numbers::pi, Deg2Rad(360));
  EXPECT_DOUBLE_EQ(std::numbers::pi / 180, Deg2Rad(1));
  EXPECT_EQ(-0.5 * Deg2Rad(1), Deg2Rad(-0.5));
  EXPECT_EQ(0.0, Deg2Rad(0));
}

TEST(Distance, GreatCircle) {
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2, metres, tolerance;
  };
  // Along a parallel at latitude 37.5 a short step east is shorter by the
  // cosine of the latitude.
  const double atLat37_5 = std::cos(37.5 * std::numbers::pi / 180);
  const Case cases[] = {
      {"same point", 37.5, 127.0, 37.5, 127.0, 0.0, 0.0},
      {"0.0001 degree north", 37.5, 127.0, 37.5001, 127.0, 0.0001 * kMetresPerDegree, 0.0005},
      {"0.0001 degree east at 37.5", 37.5, 127.0, 37.5, 127.0001,
       0.0001 * kMetresPerDegree * atLat37_5, 0.0005},
      {"one degree of latitude", 37.0, 127.0, 38.0, 127.0, kMetresPerDegree, 0.05},
      {"one degree on the equator", 0.0, 0.0, 0.0, 1.0, kMetresPerDegree, 0.05},
      {"0.0002 degree north", 37.5, 127.0, 37.5002, 127.0, 0.0002 * kMetresPerDegree, 0.0005},
      {"half the globe", 0.0, 0.0, 0.0, 180.0, std::numbers::pi * kRadiusMetres, 0.1},
      {"pole to equator", 90.0, 0.0, 0.0, 0.0, 90 * kMetresPerDegree, 0.1},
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
