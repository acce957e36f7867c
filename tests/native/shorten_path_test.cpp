#include "wizard/shorten_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "base/code_page.h"
#include "base/path_buffers.h"

namespace {

#define DBCS_TABLE "\x95\x5C"  // 表: its second byte is a backslash's
#define DBCS_SO "\x83\x5C"     // ソ

struct ShortenCase {
  unsigned codePage;
  const char* path;
  const char* expected;  // with the limit 30
};

// Bytes above 0x7F as \xNN, so that test names stay ASCII.
void PrintTo(const ShortenCase& c, std::ostream* out) {
  *out << "code page " << c.codePage << ": ";
  static const char hex[] = "0123456789ABCDEF";
  for (const char* p = c.path; *p != '\0'; ++p) {
    uint8_t byte = uint8_t(*p);
    if (byte < 0x80) *out << *p;
    else *out << "\\x" << hex[byte >> 4] << hex[byte & 15];
  }
}

std::string Shortened(const char* path, std::size_t limit) {
  char buffer[PathBufferSize];
  std::strcpy(buffer, path);
  ShortenPath(buffer, limit);
  return buffer;
}

// Whether text ends on a whole character of the ANSI code page in force.
bool EndsOnWholeCharacter(const std::string& text) {
  const char* p = text.c_str();
  while (*p != '\0') {
    if (IsLeadByte(uint8_t(*p)) && p[1] == '\0') return false;
    p = NextCharacter(p);
  }
  return true;
}

class ShortenPathTable : public ::testing::TestWithParam<ShortenCase> {
 protected:
  void TearDown() override { SetAnsiCodePage(1252); }
};

TEST_P(ShortenPathTable, ShortensToTheExpectedText) {
  const ShortenCase& c = GetParam();
  SetAnsiCodePage(c.codePage);
  std::string result = Shortened(c.path, 30);
  EXPECT_EQ(std::string(c.expected), result) << c.path;
  EXPECT_LE(result.size(), std::strlen(c.path)) << c.path;
  EXPECT_TRUE(EndsOnWholeCharacter(result)) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    ShortenPath, ShortenPathTable,
    ::testing::Values(
        // 30 characters or less stay.
        ShortenCase{1252, "C:\\aaaa\\bbbb\\cccc\\dddd\\eee.txt",
                    "C:\\aaaa\\bbbb\\cccc\\dddd\\eee.txt"},
        ShortenCase{1252, "", ""},
        // 31 characters: the last directory gives way.
        ShortenCase{1252, "C:\\aaaa\\bbbb\\cccc\\dddd\\eeee.txt",
                    "C:\\aaaa\\bbbb\\cccc\\...\\eeee.txt"},
        // No backslash, or the only two are less than 4 apart.
        ShortenCase{1252, "abcdefghijklmnopqrstuvwxyz0123456789",
                    "abcdefghijklmnopqrstuvwxyz0123456789"},
        ShortenCase{1252, "D:\\x\\abcdefghijklmnopqrstuvwxyz012345",
                    "D:\\x\\abcdefghijklmnopqrstuvwxyz012345"},
        ShortenCase{1252, "D:\\xy\\abcdefghijklmnopqrstuvwxyz012345",
                    "D:\\xy\\abcdefghijklmnopqrstuvwxyz012345"},
        // Four apart: the three characters between give way to the dots,
        // which makes the path no shorter.
        ShortenCase{1252, "D:\\xyz\\abcdefghijklmnopqrstuvwxyz012345",
                    "D:\\...\\abcdefghijklmnopqrstuvwxyz012345"},
        ShortenCase{1252, "C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\ffff\\file.txt",
                    "C:\\aaaa\\bbbb\\cccc\\...\\file.txt"},
        // The head plus the tail must stay below the limit, the dots and
        // the backslash behind the head not counted: 33 characters.
        ShortenCase{1252, "C:\\Setup\\Data\\Common\\Shared\\Library\\file.dll",
                    "C:\\Setup\\Data\\Common\\...\\file.dll"},
        // The tail alone is too long: the head keeps its first backslash.
        ShortenCase{1252, "C:\\verylongdirectoryname\\anotherverylongname.extension",
                    "C:\\...\\anotherverylongname.extension"},
        // A UNC path: the first backslash is at position 0.
        ShortenCase{1252, "\\\\server\\share\\folder\\deeper\\file.txt",
                    "\\\\server\\share\\...\\file.txt"},
        // Code page 932: the 0x5C bytes inside the name are no backslashes.
        // Taken for one, the tail would start inside the last character
        // and its lead byte would be lost among the dots.
        ShortenCase{932, "C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\ffff\\" DBCS_TABLE DBCS_TABLE
                    DBCS_TABLE ".txt",
                    "C:\\aaaa\\bbbb\\cccc\\...\\" DBCS_TABLE DBCS_TABLE DBCS_TABLE ".txt"},
        // Inside a directory name they are no places for the head to end:
        // the one directory gives way whole.
        ShortenCase{932, "C:\\" DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE
                    DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE
                    DBCS_TABLE DBCS_TABLE DBCS_TABLE "\\file.txt",
                    "C:\\...\\file.txt"},
        // Double-byte directory names: lengths count bytes.
        ShortenCase{932, "C:\\" DBCS_SO DBCS_SO "\\" DBCS_SO DBCS_SO "\\" DBCS_SO DBCS_SO
                    "\\" DBCS_SO DBCS_SO "\\" DBCS_SO DBCS_SO "\\file.txt",
                    "C:\\" DBCS_SO DBCS_SO "\\" DBCS_SO DBCS_SO "\\" DBCS_SO DBCS_SO
                    "\\...\\file.txt"},
        // The same bytes under a single-byte code page: every 0x5C is a
        // backslash.
        ShortenCase{1252, "C:\\" DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE
                    DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE
                    DBCS_TABLE DBCS_TABLE DBCS_TABLE "\\file.txt",
                    "C:\\" DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE
                    DBCS_TABLE DBCS_TABLE DBCS_TABLE DBCS_TABLE "...\\file.txt"}));

// The result is never longer than the path and never longer than needed:
// for every limit, on a path of many short and long directories.
TEST(ShortenPath, NeverGrowsAtAnyLimit) {
  const char* path = "C:\\a\\bbbbbb\\cc\\ddddddddd\\e\\ffff\\gg\\name.ext";
  std::size_t length = std::strlen(path);
  for (std::size_t limit = 0; limit <= length + 1; ++limit) {
    std::string result = Shortened(path, limit);
    EXPECT_LE(result.size(), length) << "limit " << limit;
    if (limit >= length) EXPECT_EQ(path, result) << "limit " << limit;
    // The head ends behind a backslash and the tail is kept whole.
    if (result != path) {
      std::size_t dots = result.find("...");
      ASSERT_NE(std::string::npos, dots) << "limit " << limit;
      EXPECT_EQ('\\', result[dots - 1]) << "limit " << limit;
      EXPECT_EQ("\\name.ext", result.substr(dots + 3)) << "limit " << limit;
    }
  }
}

}  // namespace
