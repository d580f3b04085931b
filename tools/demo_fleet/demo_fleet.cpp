/*
 * Writes synthetic per-second vehicle logs quickly. writeVehicleLog seeds a VehicleModel from the
 * identifier, start date and seed. For every second of every day it advances the model and formats
 * one CSV line straight into LogFile's buffer, using put helpers that each return the next write
 * position. LogFile reserves room for a whole line before formatting and flushes full blocks with
 * raw write calls. close() must be called to write the last block and see close errors, since the
 * destructor only closes the descriptor.
 */
#include "tools/demo_fleet/demo_fleet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace demo {

namespace {

// 8 << 20 is 8,388,608 bytes.
constexpr std::size_t kBufferBytes = 8 << 20;
// reserveLine asks for the prefix plus this much, so the formatted fields of one line must stay
// within 320 bytes.
constexpr std::size_t kLongestFields = 320;  // fields 2 onwards, with room to spare
// Indexed by decimal count, so putFixed takes 0 to 7 decimals.
constexpr long long kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Owns the output file and its write buffer; lines are formatted straight
// into the buffer, which goes to the file in large blocks.
class LogFile {
 public:
  explicit LogFile(const std::string& path) : path_(path), buffer_(kBufferBytes) {
    // O_TRUNC replaces an existing file; O_CLOEXEC keeps the descriptor out of child processes.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) fail();
  }
  ~LogFile() {
    // No flush here: on an exception path, buffered lines are dropped.
    if (fd_ >= 0) ::close(fd_);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Room for one more line of at most `bytes`; advance with commit().
  char* reserveLine(std::size_t bytes) {
    // Flushing only when less than a worst-case line is free keeps lines whole and guarantees the
    // returned pointer has `bytes` free.
    if (kBufferBytes - used_ < bytes) flush();
    return buffer_.data() + used_;
  }
  // end is the pointer the put helpers returned; used_ becomes its offset from the buffer start.
  void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  void close() {
    flush();
    if (::close(fd_) != 0) {
      // Reset before throwing, so the destructor does not close the same descriptor a second time.
      fd_ = -1;
      fail();
    }
    fd_ = -1;
  }

 private:
  void flush() {
    const char* p = buffer_.data();
    std::size_t left = used_;
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      // An interrupted write is retried; a partial write advances p and loops for the rest.
      if (n < 0 && errno == EINTR) continue;
      // A zero-byte write is treated as failure so the loop cannot spin.
      if (n <= 0) fail();
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    used_ = 0;
  }
  [[noreturn]] void fail() const {
    throw std::runtime_error("Cannot create file \"" + path_ + "\". " + std::strerror(errno));
  }

  std::string path_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int fd_ = -1;
};

char* putText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// 24 characters hold any long long, sign included.
char* putInt(char* p, long long value) { return std::to_chars(p, p + 24, value).ptr; }

// Fixed-point with `decimals` digits after the point. Integer arithmetic is
// several times faster than formatting doubles, and these values are small.
char* putFixed(char* p, double value, int decimals) {
  // For 3.14159 with 3 decimals: scale is 1000 and n = llround(3141.59) = 3142, so the output is
  // "3.142". For -0.05 with 1 decimal, llround rounds away from zero to -1, giving "-0.1".
  long long scale = kPowersOfTen[decimals];
  long long n = std::llround(value * static_cast<double>(scale));
  if (n < 0) {
    *p++ = '-';
    n = -n;
  }
  p = putInt(p, n / scale);
  if (decimals == 0) return p;
  *p++ = '.';
  long long fraction = n % scale;
  // Digits are filled right to left so leading zeros survive: fraction 5 with 3 decimals gives
  // "005".
  for (int d = decimals - 1; d >= 0; --d) {
    p[d] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return p + decimals;
}

char* putTwoDigits(char* p, int value) {
  // Assumes 0 ≤ value ≤ 99.
  p[0] = static_cast<char>('0' + value / 10);
  p[1] = static_cast<char>('0' + value % 10);
  return p + 2;
}

// "yyyy-mm-dd" of the start date plus `offset` days.
std::string dateText(std::chrono::sys_days start, int offset) {
  // Day arithmetic crosses month and year ends: 2021-01-31 plus 1 day is 2021-02-01.
  std::chrono::year_month_day date{start + std::chrono::days(offset)};
  char text[48];
  char* p = putInt(text, static_cast<int>(date.year()));
  *p++ = '-';
  p = putTwoDigits(p, static_cast<int>(static_cast<unsigned>(date.month())));
  *p++ = '-';
  p = putTwoDigits(p, static_cast<int>(static_cast<unsigned>(date.day())));
  return std::string(text, p);
}

std::string_view chargeText(ChargeState state) {
  switch (state) {
    case ChargeState::Charging:
      return "CHG";
    case ChargeState::NotCharging:
      return "NONE";
    case ChargeState::Unknown:
      break;
  }
  // Unknown, and any value outside the enumerators, gives "-".
  return "-";
}

// Fields 3 to 13: battery pack, cells, temperatures and the 12 V system.
char* putBatteryFields(char* p, const Sample& s) {
  p = putFixed(p, s.packVolts, 1);
  *p++ = ',';
  p = putFixed(p, s.packAmps, 1);
  *p++ = ',';
  p = putFixed(p, s.cellMaxVolts, 3);
  *p++ = ',';
  p = putFixed(p, s.cellMinVolts, 3);
  *p++ = ',';
  // Shown as the maximum and minimum sensor temperatures, one degree either side, rounded to whole
  // degrees.
  p = putFixed(p, s.batteryTemp + 1, 0);
  *p++ = ',';
  p = putFixed(p, s.batteryTemp - 1, 0);
  *p++ = ',';
  p = putFixed(p, s.ambientTemp, 1);
  *p++ = ',';
  p = putFixed(p, s.motorTemp, 0);
  *p++ = ',';
  p = putInt(p, s.charge == ChargeState::Charging ? 850 : 1000);  // insulation, kilo-ohms
  *p++ = ',';
  // 14.2 while in gear D or charging, otherwise 12.7.
  p = putFixed(p, s.gear == 'D' || s.charge == ChargeState::Charging ? 14.2 : 12.7, 1);
  *p++ = ',';
  p = putFixed(p, (s.motorTemp + s.batteryTemp) / 2, 1);  // coolant
  return p;
}

// Fields 14 to 20: position and the receiver's state; a drop-out writes "0.0".
char* putGpsFields(char* p, const Sample& s) {
  if (s.gpsFix) {
    p = putFixed(p, s.lon, 7);
    *p++ = ',';
    p = putFixed(p, s.lat, 7);
    *p++ = ',';
    p = putFixed(p, s.altitude, 1);
    *p++ = ',';
    p = putFixed(p, s.gpsSpeed, 4);
  } else {
    // Heading, satellites and hdop are still written during a drop-out.
    p = putText(p, "0.0,0.0,0.0,0.0000");
  }
  *p++ = ',';
  p = putFixed(p, s.heading, 1);
  *p++ = ',';
  p = putInt(p, s.satellites);
  *p++ = ',';
  return putFixed(p, s.hdop, 1);
}

// Fields 21 to 28: state of charge, vehicle speed, odometer, controls, charging.
char* putVehicleFields(char* p, const Sample& s) {
  p = putFixed(p, s.soc, 1);
  *p++ = ',';
  // Speed times 3.6, rounded to a whole number: 10 gives 36.
  p = putFixed(p, s.speed * 3.6, 0);
  *p++ = ',';
  p = putFixed(p, s.odometerKm, 1);
  *p++ = ',';
  *p++ = s.gear;
  *p++ = ',';
  *p++ = s.brake ? '1' : '0';
  *p++ = ',';
  p = putFixed(p, s.pedal, 0);
  *p++ = ',';
  p = putText(p, chargeText(s.charge));
  // Every line ends with a constant "OK" field and CR LF.
  return putText(p, ",OK\r\n");
}

std::uint64_t mixSeed(const std::string& vehicleId, int year, int month, int day, unsigned seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over the identifier
  // The identifier is hashed byte by byte, so non-ASCII identifiers hash as their UTF-8 bytes.
  for (unsigned char c : vehicleId) h = (h ^ c) * 0x100000001b3ULL;
  // The date packs to yyyymmdd (2021-03-01 becomes 20210301) and is shifted left 20 bits before
  // mixing.
  h ^= static_cast<std::uint64_t>(year * 10000 + month * 100 + day) << 20;
  return h ^ (static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace

void writeVehicleLog(const std::string& path, const std::string& vehicleId, int year, int month,
                     int day, int days, unsigned seed) {
  // Uses a default-constructed profile.
  writeVehicleLog(path, vehicleId, year, month, day, days, seed, VehicleProfile{});
}

void writeVehicleLog(const std::string& path, const std::string& vehicleId, int year, int month,
                     int day, int days, unsigned seed, const VehicleProfile& profile) {
  std::chrono::sys_days start{std::chrono::year(year) / std::chrono::month(month) /
                              std::chrono::day(day)};
  // The model receives the start month as well as the mixed seed.
  VehicleModel model(profile, mixSeed(vehicleId, year, month, day, seed), month);
  LogFile file(path);
  // Keeps the prefix plus kLongestFields within the buffer, so reserveLine always has room after a
  // flush.
  if (vehicleId.size() > kBufferBytes / 2) throw std::runtime_error("Vehicle identifier too long");
  std::string prefix;  // "<id>,<date>," for the current day
  // Runs on across days, so model time never restarts at midnight: 00:00:00 of the second day is
  // second 86,400.
  long long second = 0;
  for (int d = 0; d < days; ++d) {
    prefix = vehicleId + "," + dateText(start, d) + ",";
    for (int h = 0; h < 24; ++h) {
      for (int m = 0; m < 60; ++m) {
        for (int s = 0; s < 60; ++s, ++second) {
          // The model is advanced before this second's line is formatted, so the line shows the
          // state at that second.
          model.advance(second);
          char* p = putText(file.reserveLine(prefix.size() + kLongestFields), prefix);
          p = putTwoDigits(p, h);
          *p++ = ':';
          p = putTwoDigits(p, m);
          *p++ = ':';
          p = putTwoDigits(p, s);
          *p++ = ',';
          p = putBatteryFields(p, model.sample());
          *p++ = ',';
          p = putGpsFields(p, model.sample());
          *p++ = ',';
          file.commit(putVehicleFields(p, model.sample()));
        }
      }
    }
  }
  // Writes the final partial block and reports close errors; without it the tail of the log is
  // lost.
  file.close();
}

}  // namespace demo
