/*
 * Simulates one electric vehicle second by second on a square grid of streets around a city
 * centre. The constructor draws home, heading, charge, odometer and evening hour from a seeded
 * Random. advance then runs a parked, driving and charging state machine. In it, startTrip plans a
 * route, chooseWaypoint steps along it, drive moves the car and returns battery power, and arrive
 * schedules the next departure and any charge. Each second ends with updateBattery, which turns
 * that power into state of charge, and updateSensors, which builds the Sample.
 */
#include "tools/demo_fleet/vehicle_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {

namespace {

// The same value the tests use to turn fixes back into metres.
constexpr double kMetresPerDegree = 111195.0;
constexpr double kBlockMetres = 420.0;           // distance between crossings
constexpr int kMainRoadEvery = 4;                // every fourth street is a main road
constexpr int kAreaRadius = 12;                  // crossings from the centre that trips reach
constexpr double kTopSpeed = 21.0;               // m/s; keeps one-second GPS steps under 22 m
constexpr double kBrakingDecel = 1.8;            // m/s^2 planned when slowing for a node
constexpr double kTurnSpeed = 6.5;               // m/s through a right-angle turn
constexpr double kBatteryJoules = 64.0 * 3.6e6;  // a 64 kWh pack
constexpr double kVehicleKg = 1750.0;
constexpr long long kDay = 86400;

// Monthly mean air temperature of a Korean city, January first.
constexpr double kMonthMeanTemp[12] = {-2, 0, 6, 12, 18, 22, 25, 26, 21, 15, 7, 0};

// Brings an angle into [-π, π], so heading errors are the shorter way round.
double wrapAngle(double a) {
  while (a > std::numbers::pi) a -= 2 * std::numbers::pi;
  while (a < -std::numbers::pi) a += 2 * std::numbers::pi;
  return a;
}

}  // namespace

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales them by 2^-53, giving every double step in [0, 1) and never 1.
double Random::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double Random::uniform(double low, double high) { return low + (high - low) * uniform(); }

bool Random::chance(double probability) { return uniform() < probability; }

// Four uniforms sum to mean 2 and variance 4/12 = 1/3, so subtracting 2 and multiplying by √3
// gives mean 0 and variance 1.
double Random::gaussian() {
  // The sum of four uniforms is close enough to normal for sensor noise.
  return (uniform() + uniform() + uniform() + uniform() - 2.0) * std::sqrt(3.0);
}

VehicleModel::VehicleModel(const VehicleProfile& profile, std::uint64_t seed, int month)
    : profile_(profile), random_(seed) {
  // Home lies within six crossings of the centre on each axis, inside the area trips reach.
  home_ = randomNode(kAreaRadius / 2);
  at_ = previous_ = waypoint_ = afterWaypoint_ = destination_ = home_;
  x_ = nodeX(home_);
  y_ = nodeY(home_);
  // One of north, east, south or west.
  heading_ = (random_.next() % 4) * std::numbers::pi / 2;
  soc_ = random_.uniform(55, 95);
  odometerKm_ = random_.uniform(3000, 80000);
  monthMeanTemp_ = kMonthMeanTemp[std::clamp(month, 1, 12) - 1];
  batteryTemp_ = motorTemp_ = monthMeanTemp_;
  // Busy vehicles (taxis) work late; private cars come home in the evening.
  eveningHour_ = std::min(23.8, 18.5 + random_.uniform(0, 3.5) + (profile.tripsPerDay > 6 ? 2 : 0));
  // A full day in the past, so the first samples report the charge as Unknown rather than "just
  // arrived".
  arrivedAt_ = -kDay;
  departAt_ = nextMorning(0);
}

VehicleModel::Node VehicleModel::randomNode(int radius) {
  Node n;
  // Uniform over -radius..radius on each axis; radius 12 gives 25 values.
  n.i = static_cast<int>(random_.next() % (2 * radius + 1)) - radius;
  n.j = static_cast<int>(random_.next() % (2 * radius + 1)) - radius;
  return n;
}

double VehicleModel::nodeX(Node n) const { return n.i * kBlockMetres; }
double VehicleModel::nodeY(Node n) const { return n.j * kBlockMetres; }

bool VehicleModel::mainRoad(Node a, Node b) const {
  // A street runs along a constant i (north-south) or a constant j (east-west).
  if (a.i == b.i) return a.i % kMainRoadEvery == 0;
  return a.j % kMainRoadEvery == 0;
}

// Picks a neighbour that strictly shortens the Manhattan distance and is not the node just left;
// returns `from` itself when none qualifies, as at the target.
VehicleModel::Node VehicleModel::nextNodeToward(Node from, Node previous, Node target) {
  const Node steps[4] = {
      {from.i + 1, from.j}, {from.i - 1, from.j}, {from.i, from.j + 1}, {from.i, from.j - 1}};
  auto remaining = [&](Node n) { return std::abs(target.i - n.i) + std::abs(target.j - n.j); };
  Node best = from;
  double bestScore = -1;
  for (const Node& n : steps) {
    if (n == previous || remaining(n) >= remaining(from)) continue;
    // Prefer main roads, but not always, so routes vary.
    double score = random_.uniform() * (mainRoad(from, n) ? 2.0 : 1.0);
    if (score > bestScore) {
      bestScore = score;
      best = n;
    }
  }
  return best;
}

long long VehicleModel::nextMorning(long long second) {
  long long day = second / kDay;
  long long at = day * kDay + static_cast<long long>(random_.uniform(6.0, 9.0) * 3600);
  // The morning departure must lie more than 30 minutes ahead, or it moves to the next day. For
  // example, from second 0 it lands between 06:00 and 09:00 of day 0.
  if (at <= second + 1800)
    at = (day + 1) * kDay + static_cast<long long>(random_.uniform(6.0, 9.0) * 3600);
  return at;
}

void VehicleModel::startTrip(long long second) {
  // Departure stays unchanged, so once the charge ends, advance calls startTrip again on the next
  // second.
  if (soc_ < 15) {  // too low to go anywhere: quick charge first
    mode_ = Mode::Charging;
    chargeWatts_ = 50000;
    chargeTarget_ = random_.uniform(75, 85);
    return;
  }
  double hour = static_cast<double>(second % kDay) / 3600.0;
  // Hours before 04:00 count as late evening, so a trip starting then heads home.
  lastTripOfDay_ = hour >= eveningHour_ || hour < 4.0;
  destination_ = lastTripOfDay_ ? home_ : randomNode(kAreaRadius);
  if (destination_ == at_) {
    // Nothing to drive: retry in ten minutes, or wait for the next morning after the day's last
    // trip.
    departAt_ = lastTripOfDay_ ? nextMorning(second) : second + 600;
    return;
  }
  // Seeding previous, current and next with the start lets chooseWaypoint shift them, making the
  // first street step the current waypoint.
  previous_ = at_;
  waypoint_ = at_;
  afterWaypoint_ = nextNodeToward(at_, at_, destination_);
  chooseWaypoint();
  // Backing out of the parking space leaves the vehicle facing its street.
  heading_ = std::atan2(nodeX(waypoint_) - x_, nodeY(waypoint_) - y_);
  mode_ = Mode::Driving;
}

// Slides the window of nodes one step along the route. At the destination, afterWaypoint stays on
// it, so the final approach counts as straight.
void VehicleModel::chooseWaypoint() {
  previous_ = at_;
  at_ = waypoint_;
  waypoint_ = afterWaypoint_;
  afterWaypoint_ =
      waypoint_ == destination_ ? waypoint_ : nextNodeToward(waypoint_, at_, destination_);
  bool main = mainRoad(at_, waypoint_);
  cruise_ = main ? random_.uniform(15.5, 20.5) : random_.uniform(9.5, 14.0);
  bool busyCrossing = waypoint_.i % kMainRoadEvery == 0 || waypoint_.j % kMainRoadEvery == 0;
  // The destination is always a stop; otherwise a stop is a red light, with chance 0.4 at
  // crossings on a main-road line and 0.1 elsewhere.
  stopAtWaypoint_ = waypoint_ == destination_ || random_.chance(busyCrossing ? 0.4 : 0.1);
}

double VehicleModel::speedAllowedAtWaypoint(double distance) const {
  double atNode = kTopSpeed;
  if (stopAtWaypoint_) {
    atNode = 0;
  } else {
    bool straight = (afterWaypoint_.i - waypoint_.i == waypoint_.i - at_.i) &&
                    (afterWaypoint_.j - waypoint_.j == waypoint_.j - at_.j);
    if (!straight) atNode = kTurnSpeed;
  }
  // The fastest speed from which braking at 1.8 m/s² reaches the node speed 4 m short of it: v =
  // √(v_node² + 2·a·(d − 4)). For example, a stop 100 m ahead allows √(3.6 × 96) ≈ 18.6 m/s.
  return std::sqrt(atNode * atNode + 2 * kBrakingDecel * std::max(0.0, distance - 4));
}

void VehicleModel::steerToward(double x, double y) {
  double error = wrapAngle(std::atan2(x - x_, y - y_) - heading_);
  // The turn rate is speed/9 rad per second, floored at 1.5 m/s and capped at 0.6: 0.33 rad at 3
  // m/s, and 0.6 from 5.4 m/s up.
  double maxRate = std::min(0.6, std::max(speed_, 1.5) / 9.0);
  heading_ = wrapAngle(heading_ + std::clamp(error, -maxRate, maxRate));
}

double VehicleModel::drive(long long second) {
  constexpr double kAuxWatts = 700;
  // Held at the light with only the auxiliary load drawn.
  if (second < waitUntil_) {  // red light
    speed_ = accel_ = 0;
    return kAuxWatts;
  }
  double dist = std::hypot(nodeX(waypoint_) - x_, nodeY(waypoint_) - y_);
  // A stop counts as reached when nearly stopped within 12 m, or within 3 m at any speed.
  if (stopAtWaypoint_ && ((dist < 12 && speed_ < 0.4) || dist < 3)) {
    speed_ = accel_ = 0;
    if (waypoint_ == destination_) {
      arrive(second);
    } else {
      waitUntil_ = second + static_cast<long long>(random_.uniform(12, 55));
      chooseWaypoint();
    }
    return kAuxWatts;
  }
  // A pass-through node is switched a little early, at the larger of 6 m and 1.3 s of travel, so
  // the car begins turning before it reaches the crossing.
  if (!stopAtWaypoint_ && dist < std::max(6.0, speed_ * 1.3)) {
    chooseWaypoint();
    dist = std::hypot(nodeX(waypoint_) - x_, nodeY(waypoint_) - y_);
  }
  // A clamped random walk, so the street speed drifts between 60 % and 110 % of cruise.
  traffic_ = std::clamp(traffic_ + 0.02 * random_.gaussian(), 0.6, 1.1);
  double target = std::min({cruise_ * traffic_, speedAllowedAtWaypoint(dist), kTopSpeed});
  double error = wrapAngle(std::atan2(nodeX(waypoint_) - x_, nodeY(waypoint_) - y_) - heading_);
  if (std::abs(error) > 0.5) target = std::min(target, kTurnSpeed);
  // A one-second step, so the acceleration is also the speed change, limited to -3 and +1.8 m/s
  // per second.
  accel_ = std::clamp(target - speed_, -3.0, 1.8);
  speed_ = std::max(0.0, speed_ + accel_);
  steerToward(nodeX(waypoint_), nodeY(waypoint_));
  x_ += speed_ * std::sin(heading_);
  y_ += speed_ * std::cos(heading_);
  odometerKm_ += speed_ / 1000;

  // Inertia, a term growing with the square of speed, and rolling resistance. For example,
  // cruising at 15 m/s gives 91.8 + 188.8 ≈ 281 N and about 4.2 kW at the wheels.
  double force =
      kVehicleKg * accel_ + 0.5 * 1.2 * 0.68 * speed_ * speed_ + 0.011 * kVehicleKg * 9.81;
  double power = force * speed_;
  motorTemp_ += std::abs(power) * 3e-7;
  // Positive power is divided by 0.88 for losses, and only 60 % of braking power comes back.
  // Auxiliaries add 700 W, so the 4.2 kW cruise draws about 5.5 kW.
  return (power > 0 ? power / 0.88 : power * 0.6) + kAuxWatts;
}

void VehicleModel::arrive(long long second) {
  mode_ = Mode::Parked;
  at_ = destination_;
  arrivedAt_ = second;
  // The mean stop spreads the working day evenly over the trips. For a taxi with evening hour 22
  // and 9 trips, 14.5 × 3600 / 9 − 1200 = 4600 s, which is scaled by 0.3 to 1.7.
  double meanGap = std::max(600.0, (eveningHour_ - 7.5) * 3600 / profile_.tripsPerDay - 1200);
  departAt_ = lastTripOfDay_ ? nextMorning(second)
                             : second + static_cast<long long>(meanGap * random_.uniform(0.3, 1.7));
  // A fast charge is certain below 30 % and happens with chance 5 % below 80 %; otherwise, after
  // the day's last trip below 70 %, the home charger runs with chance 80 %.
  if (soc_ < 30 || (soc_ < 80 && random_.chance(0.05))) {
    chargeWatts_ = 50000;  // a fast charger on the way
    chargeTarget_ = random_.uniform(78, 88);
    mode_ = Mode::Charging;
  } else if (lastTripOfDay_ && soc_ < 70 && random_.chance(0.8)) {
    chargeWatts_ = 7000;  // the wall box at home, overnight
    chargeTarget_ = random_.uniform(88, 98);
    mode_ = Mode::Charging;
  }
}

void VehicleModel::updateBattery(double powerWatts) {
  // Watts over one second are joules, so 5.5 kW takes about 0.0024 % a second from the 2.304e8 J
  // pack. Negative power from a charger raises the charge.
  soc_ = std::clamp(soc_ - powerWatts / kBatteryJoules * 100, 0.0, 100.0);
  // Rest voltage rises with the charge: 390 V at 80 %.
  sample_.packVolts = 330 + 0.75 * soc_;
  sample_.packAmps = powerWatts / sample_.packVolts;
  sample_.packVolts -= 0.05 * sample_.packAmps;  // sag under load, rise while charging
  // Uses the ambient temperature set by updateSensors on the previous second, so it must run
  // before updateSensors in advance.
  batteryTemp_ += (sample_.ambientTemp - batteryTemp_) / 7200 + std::abs(powerWatts) * 1.2e-7;
  motorTemp_ += (sample_.ambientTemp - motorTemp_) / 1200;
  sample_.soc = soc_;
}

void VehicleModel::updateSensors(long long second) {
  Sample& s = sample_;
  double dayFraction = static_cast<double>(second % kDay) / kDay;
  // Ambient swings ±5 degrees around the monthly mean, peaking at 15:00 (day fraction 0.625) and
  // lowest at 03:00.
  s.ambientTemp = monthMeanTemp_ + 5 * std::sin(2 * std::numbers::pi * (dayFraction - 0.375));
  bool driving = mode_ == Mode::Driving;

  if (dropoutLeft_ > 0) {
    --dropoutLeft_;
  } else if (random_.chance(driving ? 1.0 / 1500 : 1.0 / 40000)) {
    dropoutLeft_ = static_cast<int>(random_.uniform(3, driving ? 40 : 120));
  }
  s.gpsFix = dropoutLeft_ == 0;
  // A slowly drifting position error; each axis settles to a spread of about 0.3/√(1 − 0.97²) ≈
  // 1.2 m.
  gpsErrorX_ = 0.97 * gpsErrorX_ + 0.3 * random_.gaussian();
  gpsErrorY_ = 0.97 * gpsErrorY_ + 0.3 * random_.gaussian();
  double lonScale = kMetresPerDegree * std::cos(profile_.centreLat * std::numbers::pi / 180);
  s.lat = profile_.centreLat + (y_ + gpsErrorY_) / kMetresPerDegree;
  s.lon = profile_.centreLon + (x_ + gpsErrorX_) / lonScale;
  s.altitude = 35 + 18 * std::sin(x_ / 1700) + 12 * std::cos(y_ / 2300) + 0.4 * random_.gaussian();
  s.gpsSpeed =
      speed_ > 0 ? std::max(0.0, speed_ + 0.06 * random_.gaussian()) : random_.uniform(0, 0.12);
  s.heading = (heading_ < 0 ? heading_ + 2 * std::numbers::pi : heading_) * 180 / std::numbers::pi;
  s.satellites = s.gpsFix ? 8 + static_cast<int>(random_.next() % 5) : 0;
  s.hdop = s.gpsFix ? random_.uniform(0.7, 1.4) : 99.9;
  s.speed = speed_;
  // Reads the pack voltage just set by updateBattery.
  s.cellMaxVolts = s.packVolts / 96 + random_.uniform(0.004, 0.012);
  s.cellMinVolts = s.packVolts / 96 - random_.uniform(0.004, 0.012);
  s.batteryTemp = batteryTemp_;
  s.motorTemp = motorTemp_;
  s.odometerKm = odometerKm_;
  s.gear = driving ? 'D' : 'P';
  s.brake = driving && (accel_ < -0.3 || speed_ == 0);
  s.pedal = accel_ > 0 ? std::min(100.0, 8 + 25 * accel_ + 1.2 * speed_) : 0;
  if (mode_ == Mode::Charging) {
    s.charge = ChargeState::Charging;
  } else if (driving || second - arrivedAt_ < 180) {
    s.charge = ChargeState::NotCharging;
  } else {
    s.charge = ChargeState::Unknown;
  }
}

void VehicleModel::advance(long long second) {
  // startTrip may instead begin a charge or push the departure back, leaving the vehicle parked
  // this second.
  if (mode_ == Mode::Parked && second >= departAt_) startTrip(second);
  double power = 40;  // the logger itself while parked
  if (mode_ == Mode::Driving) {
    power = drive(second);
  } else if (mode_ == Mode::Charging) {
    // Chargers taper above 80 %.
    power = -chargeWatts_ * (soc_ > 80 ? 0.45 : 1.0);
    if (soc_ >= chargeTarget_) {
      mode_ = Mode::Parked;
      // Ending a charge counts as an arrival, so the charge state reads NotCharging for the next
      // 180 s.
      arrivedAt_ = second;
      power = 40;
    }
  } else {
    speed_ = accel_ = 0;
  }
  updateBattery(power);
  updateSensors(second);
}

}  // namespace demo
