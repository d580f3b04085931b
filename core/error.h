#ifndef VOLTARYN_CORE_ERROR_H_
#define VOLTARYN_CORE_ERROR_H_

#include <stdexcept>
#include <string>

namespace core {

// The one failure the core reports; what() is shown to the user unchanged.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

}  // namespace core

#endif  // VOLTARYN_CORE_ERROR_H_
