// The POSIX file primitives of the native build agree with the Windows ones
// where the program relies on them.
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/seek_limits.h"

namespace {

TEST(Seek, FromTheStartReachesLessThanTwoGigabytes) {
  char name[] = "/tmp/file-io-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(6, write(fd, "abcdef", 6));
  ExpectSeekLimits(FileHandle(fd));
  close(fd);
  unlink(name);
}

}  // namespace
