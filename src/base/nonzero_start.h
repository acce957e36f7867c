// A process-wide variable whose start value is not zero, kept in memory as
// its value XOR that start value, so that it starts as zero bytes. The setup
// program then has no initialised writable data (whose section alone takes
// 512 bytes of the file), and needs no code to set the start values. It
// reads and assigns as a T.
#pragma once

#include <cstdint>

template <typename T, uintptr_t Start>
class NonZeroStart {
 public:
  operator T() const { return T(bits ^ Start); }
  NonZeroStart& operator=(T value) {
    bits = uintptr_t(value) ^ Start;
    return *this;
  }

 private:
  uintptr_t bits;
};
