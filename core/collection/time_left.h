#ifndef VOLTARYN_CORE_COLLECTION_TIME_LEFT_H_
#define VOLTARYN_CORE_COLLECTION_TIME_LEFT_H_

#include <cstdint>
#include <span>

namespace core {

// The time left of a run over many vehicle logs, from the throughput
// measured on its logs analysed so far: their bytes per second of one
// worker's work. Before the first analysed log has ended nothing is
// measured, and the time left is unknown: the share of bytes read in the
// first seconds says little, since a log's steps read at different speeds.
class TimeLeft {
 public:
  // A log not ended yet: its bytes and the seconds a worker has spent on it
  // so far (0 when none has begun it).
  struct Pending {
    std::uint64_t bytes = 0;
    double seconds = 0;
  };

  // `workers`: how many logs are analysed at once.
  explicit TimeLeft(int workers) : workers_(workers < 1 ? 1 : workers) {}

  // A log of `bytes` whose ticked steps all ran in `seconds` of one worker's
  // time. Only such logs are measured: a skipped, missing, failed or stopped
  // log took no time that tells how long the others take.
  void analysed(std::uint64_t bytes, double seconds);

  // Seconds until the `pending` logs have ended, -1 while unknown. The
  // workers share the work; a log begun is not shared, so the time left is
  // at least what its own bytes still need.
  double secondsLeft(std::span<const Pending> pending) const;

 private:
  int workers_;
  double bytes_ = 0;    // of the logs measured
  double seconds_ = 0;  // of work on them
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_TIME_LEFT_H_
