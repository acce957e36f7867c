// A process-wide variable whose start value is not zero, kept in memory as
// its value minus that start value (modulo the word), so that it starts as
// zero bytes. The setup program then has no initialised writable data
// (whose section alone would take 512 bytes of the file) and needs no code
// to set the start values; reading one costs an increment or decrement. It
// reads and assigns as a T.
#pragma once

#include <cstdint>

template <typename T, uintptr_t Start>
class NonZeroStart {
 public:
  operator T() const { return T(bits + Start); }
  NonZeroStart& operator=(T value) {
    bits = uintptr_t(value) - Start;
    return *this;
  }
  // Its bytes are not its value: never read or written through a pointer.
  NonZeroStart* operator&() = delete;

 private:
  uintptr_t bits;
};
