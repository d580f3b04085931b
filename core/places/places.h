#ifndef VOLTARYN_CORE_PLACES_PLACES_H_
#define VOLTARYN_CORE_PLACES_PLACES_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/places/stops.h"
#include "core/records/event_tables.h"

namespace core {

// A position in decimal degrees: latitude -90 to 90, longitude -180 to 180.
struct Position {
  double lat = 0, lon = 0;
};

// Single linkage of `positions`: two positions are linked when their
// great-circle distance (GetDistanceLatLongitude) is at most `radius`
// metres, and a group is the positions connected by links. Returns each
// position's group, groups numbered from 0 in the order of their first
// position. Linking looks only at positions in nearby cells of a grid of
// latitude rows and longitude columns (columns widen towards the poles,
// wrap at the antimeridian), so it takes about linear time for positions
// spread over many cells. Throws Error "PlaceRadius must be more than 0
// metres: <radius>" for a radius that is not.
std::vector<std::int32_t> linkPositions(std::span<const Position> positions, double radius);

// A group of linked stops (doc/places_and_energy.md).
struct Place {
  std::int32_t place = 0;   // from 1, by earliest stop
  double lat = 0, lon = 0;  // mean of its stops' positions
  double radius = 0;        // metres, largest distance from the mean to a stop
  std::int64_t stops = 0;
  std::int64_t vehicles = 0;  // distinct CarNO
  std::int64_t charges = 0;   // sum of the stops' Charges
  double socCharged = 0;      // sum of the stops' SOCcharged
  std::int64_t seconds = 0;   // sum of the stops' Seconds
  double firstDate = 0;       // earliest StartDate
  double lastDate = 0;        // latest EndDate
  std::int64_t baseOf = 0;    // vehicles whose base it is
};

struct FleetPlaces {
  std::vector<Place> places;          // in Place order
  std::vector<StopPlace> stopPlaces;  // for each stop, in the stops' order
};

// The places of `stops` linked within `radius` metres. Places are numbered
// from 1 in the order of their earliest stop: start instant, then CarNO,
// GPS-File, GPS-str. A vehicle's base is the place where its stops' Seconds
// add up largest, the lower Place on a tie; a place's mean longitude is
// taken across the antimeridian when its stops lie on both sides of it.
// Throws as linkPositions.
FleetPlaces makePlaces(std::span<const FleetStop> stops, double radius);

// PlaceRadius, metres, when no other is given.
inline constexpr double kDefaultPlaceRadius = 100;

// Places are the fleet's: there is no file beside a log, only the merged
// one, kPlacesTable (core/records/event_tables.h).

// The header line and a place's line (no line break), in the conventions of
// stopLine: Lat and Lon with six decimals, Radius in metres with one, Hours
// (Seconds / 3600) with two, SOCcharged as a state of charge.
std::string placesHeader();
std::string placeLine(const Place& place);

}  // namespace core

#endif  // VOLTARYN_CORE_PLACES_PLACES_H_
