#ifndef VOLTARYN_CORE_ERROR_H_
#define VOLTARYN_CORE_ERROR_H_

#include <stdexcept>
#include <string>

namespace core {

// "<file>:<line>: ": the place put in front of a message about bad data
// in a text file, so that the user can find the line (lines count from 1).
inline std::string placeText(const std::string& file, long long line) {
  return file + ":" + std::to_string(line) + ": ";
}

// The one failure the core reports; what() is shown to the user unchanged.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // A failure about line `line` of `file`: what() is placeText(file, line) +
  // `message`, and placed() is true.
  Error(const std::string& file, long long line, const std::string& message)
      : std::runtime_error(placeText(file, line) + message), placed_(true) {}

  // Whether what() begins with the file and line the failure is about.
  bool placed() const { return placed_; }

 private:
  bool placed_ = false;
};

// "List index out of bounds (<index>)": the one message for a field, line,
// list item or row asked beyond the last one (or before the first).
inline std::string indexOutOfBoundsText(long long index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

// Throws Error with indexOutOfBoundsText(index).
[[noreturn]] inline void throwIndexOutOfBounds(long long index) {
  throw Error(indexOutOfBoundsText(index));
}

// Runs `step`, which works on line `line` of `file`; an Error it throws is
// thrown again with placeText(file, line) in front of its message. Only
// failures of the data are meant: wrap the work on one line, never a save.
template <class Step>
decltype(auto) atPlace(const std::string& file, long long line, Step&& step) {
  try {
    return step();
  } catch (const Error& e) {
    throw Error(file, line, e.what());
  }
}

}  // namespace core

#endif  // VOLTARYN_CORE_ERROR_H_
