#ifndef VOLTARYN_CORE_COLLECTION_LOG_FAILURE_H_
#define VOLTARYN_CORE_COLLECTION_LOG_FAILURE_H_

#include <exception>
#include <string>
#include <utility>

#include "core/error.h"

namespace core {

// A vehicle log whose analysis failed.
struct LogFailure {
  std::string log;      // full path of the vehicle log
  std::string step;     // caption of the step that failed, empty when none ran
  std::string message;  // what() of the failure
  bool placed = false;  // whether `message` begins with "<file>:<line>: "
};

// The failure `e` of the analysis of `log` in the step captioned `step`.
inline LogFailure logFailureOf(const std::string& log, const std::string& step,
                               const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  return {log, step, e.what(), error != nullptr && error->placed()};
}

// The message with the place it is about in front: the file and line when
// the failure knows them ("<file>:<line>: <message>"), else the vehicle log
// ("<log>: <message>").
inline std::string placedText(const LogFailure& failure) {
  return failure.placed ? failure.message : failure.log + ": " + failure.message;
}

// Thrown when the analysis of a vehicle log failed and that failure ends the
// command; what() is placedText(failure()).
class LogFailed : public Error {
 public:
  explicit LogFailed(LogFailure failure)
      : Error(placedText(failure)), failure_(std::move(failure)) {}

  const LogFailure& failure() const { return failure_; }

 private:
  LogFailure failure_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_LOG_FAILURE_H_
