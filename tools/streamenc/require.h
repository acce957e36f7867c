// A check that stays in release builds: the encoder must never emit a stream
// the decoder would refuse, so a broken rule stops the program with a message.
#pragma once

#include <cstdio>
#include <cstdlib>

#define STREAMENC_REQUIRE(condition, message)                            \
  do {                                                                   \
    if (!(condition)) {                                                  \
      std::fprintf(stderr, "%s:%d: streamenc: %s\n", __FILE__, __LINE__, \
                   message);                                             \
      std::abort();                                                      \
    }                                                                    \
  } while (0)
