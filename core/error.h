#ifndef VOLTARYN_CORE_ERROR_H_
#define VOLTARYN_CORE_ERROR_H_

#include <stdexcept>

namespace core {

// The one failure the core reports; what() is shown to the user unchanged.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace core

#endif  // VOLTARYN_CORE_ERROR_H_
