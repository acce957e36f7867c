/*
 * Checks string group lookup and setup message formatting against hand-built group blocks. Each
 * test builds raw bytes (a 16-bit little-endian count, then NUL-terminated strings) and copies
 * them into an exact-size heap block in StringGroups. It then checks what GetGroupString and
 * FormatSetupMessage return. TearDown frees every group, so no test sees another's data.
 */
#include "package/string_groups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/memory.h"
#include "package/setup_data.h"
#include "package/setup_messages.h"
#include "base/path_buffers.h"

namespace {

// The count is written low byte first, so Group(3, {"a"}) yields 03 00 'a' 00. With terminateLast
// false the final string has no NUL, giving an unterminated tail.
std::vector<uint8_t> Group(uint16_t count, const std::vector<std::string>& strings,
                           bool terminateLast = true) {
  std::vector<uint8_t> g = {uint8_t(count), uint8_t(count >> 8)};
  for (std::size_t i = 0; i < strings.size(); ++i) {
    g.insert(g.end(), strings[i].begin(), strings[i].end());
    if (terminateLast || i + 1 < strings.size()) g.push_back(0);
  }
  return g;
}

// Loads a group into StringGroups as an exact-size heap block.
void Load(int group, const std::vector<uint8_t>& bytes) {
  FreeAndClear(StringGroups[group]);
  // Allocates one byte for an empty block so the pointer is still valid while the recorded size
  // stays 0.
  AllocMemory(bytes.empty() ? 1 : bytes.size(), StringGroups[group]);
  if (!bytes.empty()) std::memcpy(StringGroups[group], bytes.data(), bytes.size());
  // The recorded size is the real byte count, which is the only bound a lookup has against damaged
  // data.
  StringGroupSizes[group] = uint32_t(bytes.size());
}

class StringGroupsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int i = 0; i < StringGroupCount; ++i) {
      FreeAndClear(StringGroups[i]);
      StringGroupSizes[i] = 0;
    }
  }
};

struct LookupCase {
  int group, index;
  const char* expected;
};

TEST_F(StringGroupsTest, Lookups) {
  Load(6, Group(3, {"Setup title", "", "Browse"}));
  Load(8, Group(1, {"eight"}));
  // Indexes past the count, negative indexes or groups, and groups never loaded must all come back
  // as an empty string.
  const LookupCase cases[] = {
      {6, 0, "Setup title"}, {6, 1, ""},  {6, 2, "Browse"}, {6, 3, ""},
      {6, -1, ""},           {8, 0, "eight"}, {9, 0, ""},  {-1, 0, ""},
      {5, 0, ""},  // a group the setup data lacks
  };
  for (const LookupCase& c : cases)
    EXPECT_STREQ(c.expected, GetGroupString(c.group, c.index))
        << c.group << "," << c.index;
  // A miss must return the shared EmptyString pointer itself, not merely some empty text.
  EXPECT_EQ(EmptyString, GetGroupString(6, 3));
  EXPECT_EQ(EmptyString, GetGroupString(9, 0));
}

TEST_F(StringGroupsTest, DamagedGroupsNeverRunPastTheirBlock) {
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<const char*> expected;  // indexes 0.. as they come out
  };
  // For example, count 5 with only two strings gives "a", "b", then empties. An unterminated "cut"
  // yields "" rather than a partial read.
  const Damage cases[] = {
      {"count larger than the strings", Group(5, {"a", "b"}),
       {"a", "b", "", "", "", ""}},
      {"last string without terminator", Group(3, {"a", "b", "cut"}, false),
       {"a", "b", "", ""}},
      {"nothing behind the count", Group(4, {}), {"", ""}},
      {"one byte only", {7}, {""}},
      {"empty block", {}, {""}},
      {"count 0 with strings behind", Group(0, {"hidden"}), {""}},
  };
  for (const Damage& d : cases) {
    Load(2, d.bytes);
    for (std::size_t i = 0; i < d.expected.size(); ++i)
      EXPECT_STREQ(d.expected[i], GetGroupString(2, int(i))) << d.what << " " << i;
  }
}

TEST_F(StringGroupsTest, FormatSetupMessageFillsPercentS) {
  ASSERT_TRUE(AllocatePathBuffers());
  SetMessageArgument("C:\\Program Files\\App\\app.exe");
  // Index 9 and index 16 hold %s templates. "100%%" comes out as "100%", while index 22 has no %s
  // and is copied unchanged.
  Load(6, Group(23, {"Title", "", "", "", "", "", "", "", "", "No access to %s.",
                     "", "", "", "", "", "", "100%% sure: %s", "", "", "", "", "",
                     "Keep 100% of %d"}));
  char buffer[SetupMessageBufferSize];
  FormatSetupMessage(buffer, 9);
  EXPECT_STREQ("No access to C:\\Program Files\\App\\app.exe.", buffer);
  FormatSetupMessage(buffer, 16);
  EXPECT_STREQ("100% sure: C:\\Program Files\\App\\app.exe", buffer);
  FormatSetupMessage(buffer, 22);  // no "%s": copied unchanged
  EXPECT_STREQ("Keep 100% of %d", buffer);
  FormatSetupMessage(buffer, 31);  // missing
  EXPECT_STREQ("", buffer);
  FreePathBuffers();
}

TEST_F(StringGroupsTest, FormatSetupMessageStaysWithin1024Bytes) {
  ASSERT_TRUE(AllocatePathBuffers());
  SetMessageArgument(std::string(300, 'A').c_str());
  // The 300-character argument is kept only up to 259 characters.
  EXPECT_EQ(259u, std::strlen(MessageArgument));
  std::string longText = std::string(900, 'x') + "%s" + std::string(900, 'y');
  Load(6, Group(1, {longText}));
  auto buffer = std::make_unique<char[]>(SetupMessageBufferSize);
  FormatSetupMessage(buffer.get(), 0);
  std::string result = buffer.get();
  // 900 'x' plus 259 'A' would pass the limit, so output stops at 1023 characters: 900 + 123 'A',
  // and the 'y' text is dropped.
  EXPECT_EQ(1023u, result.size());
  EXPECT_EQ(std::string(900, 'x') + std::string(123, 'A'), result);
  Load(6, Group(1, {std::string(2000, 'z')}));
  FormatSetupMessage(buffer.get(), 0);
  // Text without %s is also cut at 1023 characters.
  EXPECT_EQ(std::string(1023, 'z'), buffer.get());
  FreePathBuffers();
}

}  // namespace
