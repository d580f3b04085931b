#include "core/summary/distance.h"

#include <cmath>

namespace core {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295769;
constexpr double kEarthRadiusKm = 6371;
}  // namespace

double Deg2Rad(double Deg) { return Deg * kRadiansPerDegree; }

double GetDistanceLatLongitude(double lat1, double Lon1, double lat2, double lon2) {
  if (lat1 == lat2 && Lon1 == lon2) return 0;
  const double dLat = Deg2Rad(lat2 - lat1);
  const double dLon = Deg2Rad(lon2 - Lon1);
  const double sinHalfLat = std::sin(dLat / 2);
  const double sinHalfLon = std::sin(dLon / 2);
  // Evaluated left to right: another order rounds differently in the last
  // bit, and DistGPS, a sum of such steps, must match the summaries already
  // written.
  const double a = sinHalfLat * sinHalfLat +
                   std::cos(Deg2Rad(lat1)) * std::cos(Deg2Rad(lat2)) * sinHalfLon * sinHalfLon;
  const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
  return kEarthRadiusKm * c * 1000;
}

}  // namespace core
