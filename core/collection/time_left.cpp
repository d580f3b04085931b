#include "core/collection/time_left.h"

#include <algorithm>

namespace core {

void TimeLeft::analysed(std::uint64_t bytes, double seconds) {
  bytes_ += static_cast<double>(bytes);
  seconds_ += std::max(0.0, seconds);
}

double TimeLeft::secondsLeft(std::span<const Pending> pending) const {
  if (pending.empty()) return 0;
  if (bytes_ <= 0 || seconds_ <= 0) return -1;
  const double perSecond = bytes_ / seconds_;
  double work = 0;     // seconds of one worker
  double longest = 0;  // of one log
  for (const Pending& log : pending) {
    const double left = std::max(0.0, static_cast<double>(log.bytes) / perSecond - log.seconds);
    work += left;
    longest = std::max(longest, left);
  }
  const auto sharing = static_cast<double>(
      std::min<std::size_t>(static_cast<std::size_t>(workers_), pending.size()));
  return std::max(work / sharing, longest);
}

}  // namespace core
