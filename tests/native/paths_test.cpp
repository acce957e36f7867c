#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ExtensionCase {
  const char* path;
  const char* extension;
  const char* expected;
};

TEST(ReplaceExtension, Table) {
  const ExtensionCase cases[] = {
      {"A:\\SETUP.EXE", ".D01", "A:\\SETUP.D01"},
      {"A:\\SETUP.D01", ".D02", "A:\\SETUP.D02"},
      {"A:\\SETUP.D99", ".D100", "A:\\SETUP.D100"},
      {"C:\\APP.V2\\README", ".$$A", "C:\\APP.V2\\README.$$A"},
      {"C:\\DIR\\FILE.", ".$$A", "C:\\DIR\\FILE.$$A"},
      {"NAME.TAR.GZ", ".$$A", "NAME.TAR.$$A"},
      {"SETUP", ".D01", "SETUP.D01"},
      {"", ".D01", ".D01"},
  };
  for (const ExtensionCase& c : cases) {
    char path[PathBufferSize];
    std::strcpy(path, c.path);
    EXPECT_EQ(1, ReplaceExtension(path, c.extension)) << c.path;
    EXPECT_STREQ(c.expected, path) << c.path;
  }
}

// The helpers work on exact-size heap buffers here, so that AddressSanitizer
// sees any write past the end.
std::vector<char> Buffer(const std::string& text, std::size_t capacity) {
  std::vector<char> buffer(capacity, 'x');
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return buffer;
}

TEST(ReplaceExtension, RefusesWhatWouldNotFitAndLeavesThePath) {
  std::string name(256, 'N');  // 256 + 4 characters would need 261 bytes
  auto buffer = Buffer(name, PathBufferSize);
  EXPECT_EQ(0, ReplaceExtension(buffer.data(), ".$$A", buffer.size()));
  EXPECT_EQ(name, buffer.data());
  // 255 + 4 characters and the terminator fill the 260 bytes exactly.
  std::string fits(255, 'N');
  buffer = Buffer(fits, PathBufferSize);
  EXPECT_EQ(1, ReplaceExtension(buffer.data(), ".$$A", buffer.size()));
  EXPECT_EQ(fits + ".$$A", buffer.data());
}

TEST(ReplaceExtension, ShorterExtensionAlwaysFitsInAFullBuffer) {
  std::string full(255, 'N');
  full += ".EXE";  // 259 characters
  auto buffer = Buffer(full, PathBufferSize);
  EXPECT_EQ(1, ReplaceExtension(buffer.data(), ".D01", buffer.size()));
  EXPECT_EQ(std::string(255, 'N') + ".D01", buffer.data());
  EXPECT_EQ(0, ReplaceExtension(buffer.data(), ".D100", buffer.size()));
}

struct BackslashCase {
  const char* path;
  const char* appended;
  const char* stripped;
};

TEST(Backslash, Table) {
  const BackslashCase cases[] = {
      {"", "", ""},
      {"C:", "C:\\", "C:"},
      {"C:\\", "C:\\", "C:\\"},
      {"C:\\DIR\\", "C:\\DIR\\", "C:\\DIR"},
      {"C:\\DIR", "C:\\DIR\\", "C:\\DIR"},
      {"C:\\DIR/", "C:\\DIR/\\", "C:\\DIR/"},
      {"C:\\DIR\\\\", "C:\\DIR\\\\", "C:\\DIR\\"},
      {"AB\\", "AB\\", "AB\\"},
      {"ABC\\", "ABC\\", "ABC"},
  };
  for (const BackslashCase& c : cases) {
    char path[PathBufferSize];
    std::strcpy(path, c.path);
    EXPECT_EQ(1, AppendBackslash(path));
    EXPECT_STREQ(c.appended, path) << c.path;
    std::strcpy(path, c.path);
    StripBackslash(path);
    EXPECT_STREQ(c.stripped, path) << c.path;
  }
}

TEST(AppendBackslash, RefusesAFullBuffer) {
  std::string full(PathBufferSize - 1, 'D');
  auto buffer = Buffer(full, PathBufferSize);
  EXPECT_EQ(0, AppendBackslash(buffer.data(), buffer.size()));
  EXPECT_EQ(full, buffer.data());
  std::string almost(PathBufferSize - 2, 'D');
  buffer = Buffer(almost, PathBufferSize);
  EXPECT_EQ(1, AppendBackslash(buffer.data(), buffer.size()));
  EXPECT_EQ(almost + "\\", buffer.data());
}

}  // namespace
