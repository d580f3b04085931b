#ifndef VOLTARYN_CORE_COLLECTION_PROGRAM_STATE_H_
#define VOLTARYN_CORE_COLLECTION_PROGRAM_STATE_H_

#include <cstdint>
#include <string>

#include "core/maps/map_settings.h"
#include "core/vehicles/vehicle_index.h"

namespace core {

// The collection's values that live once per running program and outlive
// every command: the vehicle index tables and what its load sets, MinSpeed
// of the last daily summary, and the map settings. The window and the
// command line each own one; the collection reads it and hands plain values
// to the steps.
struct ProgramState {
  VehicleIndex index;               // CarNoTable, CarInfo1Table, CarInfo2Table
  std::string OutHeader;            // empty until the first complete index load
  std::uint64_t SampleSeconds = 0;  // bit n: second n of the minute is processed
  std::int32_t SampleInterval = 0;  // seconds one processed row stands for
  double MinSpeed = 0;              // m/s, set by each daily summary, read by the maps
  MapSettings map;                  // MapSdkHost, MapAppKey, MapServerUrl
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_PROGRAM_STATE_H_
