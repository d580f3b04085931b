#include "core/collection/time_left.h"

#include <gtest/gtest.h>

#include <vector>

namespace core {
namespace {

using Pending = std::vector<TimeLeft::Pending>;

// Nothing is known before the first analysed log has ended; then the
// measured bytes per second of one worker give the time of what is left.
TEST(TimeLeft, UnknownUntilALogIsMeasured) {
  TimeLeft left(2);
  const Pending pending{{1000, 0}, {1000, 0}, {1000, 3}};
  EXPECT_EQ(-1, left.secondsLeft(pending));
  // A log analysed in no measurable time gives no throughput yet.
  left.analysed(500, 0);
  EXPECT_EQ(-1, left.secondsLeft(pending));
  left.analysed(500, 10);
  // 100 bytes a second: 10 + 10 + 7 seconds of work on two workers.
  EXPECT_DOUBLE_EQ(13.5, left.secondsLeft(pending));
  // Nothing left is known without measuring.
  EXPECT_EQ(0, TimeLeft(2).secondsLeft(Pending{}));
  EXPECT_EQ(0, left.secondsLeft(Pending{}));
}

TEST(TimeLeft, SharingAndTheLongestLog) {
  struct Case {
    const char* name;
    int workers;
    Pending pending;
    double seconds;
  };
  // Measured: 100 bytes a second of one worker.
  const Case cases[] = {
      {"one worker adds up", 1, {{1000, 0}, {2000, 0}, {500, 0}}, 35},
      {"three workers share", 3, {{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}, {2000, 0}}, 20},
      {"fewer logs than workers share less", 4, {{1000, 0}, {3000, 0}}, 30},
      {"a log begun is not shared", 2, {{6000, 10}, {1000, 0}, {1000, 0}}, 50},
      {"work spent counts", 2, {{1000, 4}, {1000, 6}}, 6},
      {"a log past its estimate needs none", 2, {{1000, 25}, {1000, 0}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeLeft left(c.workers);
    left.analysed(3000, 30);
    EXPECT_DOUBLE_EQ(c.seconds, left.secondsLeft(c.pending));
  }
}

// The throughput is the bytes of all logs measured over all their seconds,
// not an average of their rates: a short log of a slow start weighs little.
TEST(TimeLeft, MeasuresAllLogsTogether) {
  TimeLeft left(1);
  left.analysed(100, 9);    // 11 bytes a second
  left.analysed(9900, 11);  // 900 bytes a second
  EXPECT_DOUBLE_EQ(20, left.secondsLeft(Pending{{10000, 0}}));
}

}  // namespace
}  // namespace core
