// The helpers that the compiler calls for 64-bit division on 32-bit x86, in
// place of libgcc's (over 1 KB): a few sizes, the progress percentage and
// the background's colours need them. The compiler declares all four in
// every program, so libgcc's would be linked whole, the unused signed ones
// too, if these did not define them. This file is compiled without
// link-time optimisation (which would drop them all before the final code
// calls any) and with a section for each, so that the link drops those not
// called. Linked only into the setup program, like runtime_support.cpp.
#include <cstdint>

#include "base/long_division.h"

extern "C" {

uint64_t __udivdi3(uint64_t dividend, uint64_t divisor) {
  return DivideUnsigned64(dividend, divisor).quotient;
}

uint64_t __umoddi3(uint64_t dividend, uint64_t divisor) {
  return DivideUnsigned64(dividend, divisor).remainder;
}

int64_t __divdi3(int64_t dividend, int64_t divisor) {
  return DivideSigned64(dividend, divisor).quotient;
}

int64_t __moddi3(int64_t dividend, int64_t divisor) {
  return DivideSigned64(dividend, divisor).remainder;
}

}  // extern "C"
