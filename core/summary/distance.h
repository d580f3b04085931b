#ifndef VOLTARYN_CORE_SUMMARY_DISTANCE_H_
#define VOLTARYN_CORE_SUMMARY_DISTANCE_H_

namespace core {

// Deg2Rad: `Deg` degrees in radians, with pi/180 = 0.017453292519943295769.
double Deg2Rad(double Deg);

// GetDistanceLatLongitude: the great-circle (haversine) distance in metres
// from (lat1, Lon1) to (lat2, lon2), decimal degrees, on a sphere of radius
// 6371 km. Exactly 0 when both points are equal.
double GetDistanceLatLongitude(double lat1, double Lon1, double lat2, double lon2);

}  // namespace core

#endif  // VOLTARYN_CORE_SUMMARY_DISTANCE_H_
