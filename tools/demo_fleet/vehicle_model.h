#ifndef VOLTARYN_TOOLS_DEMO_FLEET_VEHICLE_MODEL_H_
#define VOLTARYN_TOOLS_DEMO_FLEET_VEHICLE_MODEL_H_

#include <cstdint>

namespace demo {

// A small, fast pseudo-random generator (splitmix64): the same seed always
// gives the same sequence, on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();                         // in [0, 1)
  double uniform(double low, double high);  // in [low, high)
  bool chance(double probability);
  double gaussian();  // mean 0, deviation about 1

 private:
  std::uint64_t state_;
};

// Where a vehicle lives and how much it drives.
struct VehicleProfile {
  double centreLat = 37.5665;  // the city centre the roads are laid around
  double centreLon = 126.9780;
  double tripsPerDay = 4.0;  // mean number of trips on a working day
};

enum class ChargeState { Charging, NotCharging, Unknown };

// What the logger sees in one second.
struct Sample {
  bool gpsFix = true;
  double lat = 0, lon = 0, altitude = 0;  // measured position, degrees and metres
  double gpsSpeed = 0;                    // m/s as the receiver reports it
  double heading = 0;                     // degrees clockwise from north
  int satellites = 0;
  double hdop = 0;
  double speed = 0;                    // m/s, true
  double soc = 0;                      // state of charge, percent
  double packVolts = 0, packAmps = 0;  // amps are negative while charging
  double cellMaxVolts = 0, cellMinVolts = 0;
  double batteryTemp = 0, ambientTemp = 0, motorTemp = 0;
  double odometerKm = 0;
  double pedal = 0;  // accelerator, percent
  bool brake = false;
  char gear = 'P';
  ChargeState charge = ChargeState::Unknown;
};

// One electric vehicle in a city, simulated one second at a time: parked at
// night, trips along a grid of streets with smooth turns and traffic lights,
// charging sessions, a battery that drains with the driving and GPS
// drop-outs. Everything follows from the profile and the seed.
class VehicleModel {
 public:
  // `month` (1..12) sets the climate.
  VehicleModel(const VehicleProfile& profile, std::uint64_t seed, int month);

  // Moves on by one second; `second` counts seconds from the start of the
  // log, which begins at midnight.
  void advance(long long second);
  const Sample& sample() const { return sample_; }

 private:
  enum class Mode { Parked, Driving, Charging };
  struct Node {
    int i = 0, j = 0;
    bool operator==(const Node&) const = default;
  };

  Node randomNode(int radius);
  Node nextNodeToward(Node from, Node previous, Node target);
  bool mainRoad(Node a, Node b) const;
  double nodeX(Node n) const;
  double nodeY(Node n) const;

  void startTrip(long long second);
  void chooseWaypoint();
  void arrive(long long second);
  double drive(long long second);  // returns the battery power, watts
  double speedAllowedAtWaypoint(double distance) const;
  void steerToward(double x, double y);
  void updateBattery(double powerWatts);
  void updateSensors(long long second);
  long long nextMorning(long long second);

  VehicleProfile profile_;
  Random random_;
  Sample sample_;
  Mode mode_ = Mode::Parked;

  // Position on the local plane, metres east and north of the centre.
  double x_ = 0, y_ = 0, heading_ = 0, speed_ = 0, accel_ = 0;
  Node home_, at_, previous_, waypoint_, afterWaypoint_, destination_;
  bool stopAtWaypoint_ = false;
  long long waitUntil_ = 0;  // a red light holds the vehicle until then
  double cruise_ = 14;       // preferred speed on the current street
  double traffic_ = 1;       // slowly varying factor on the cruise speed
  bool lastTripOfDay_ = false;

  long long departAt_ = 0;
  long long arrivedAt_ = 0;
  double chargeTarget_ = 90, chargeWatts_ = 7000;

  double soc_ = 80;
  double batteryTemp_ = 10, motorTemp_ = 10;
  double odometerKm_ = 0;
  double monthMeanTemp_ = 10;
  double gpsErrorX_ = 0, gpsErrorY_ = 0;
  int dropoutLeft_ = 0;
  double eveningHour_ = 20;
};

}  // namespace demo

#endif  // VOLTARYN_TOOLS_DEMO_FLEET_VEHICLE_MODEL_H_
