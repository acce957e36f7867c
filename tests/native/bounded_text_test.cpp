#include "wizard/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/code_page.h"

namespace {

// An exact-size heap block holding start: AddressSanitizer reports any
// write past it.
struct Block {
  std::unique_ptr<char[]> bytes;
  Block(std::size_t size, const std::string& start) : bytes(new char[size]()) {
    std::memcpy(bytes.get(), start.c_str(), start.size() + 1);
  }
};

TEST(AppendBoundedText, JoinsWhatFits) {
  Block block(1024, "Heading");
  EXPECT_EQ(9u, AppendBoundedText(block.bytes.get(), 1024, "\n\n"));
  EXPECT_EQ(21u, AppendBoundedText(block.bytes.get(), 1024, "C:\\App\\a.txt"));
  EXPECT_STREQ("Heading\n\nC:\\App\\a.txt", block.bytes.get());
  EXPECT_EQ(21u, AppendBoundedText(block.bytes.get(), 1024, ""));
}

TEST(AppendBoundedText, CutsAtTheBlockAndStaysTerminated) {
  struct Case {
    std::size_t size;
    std::string start, text, expected;
  };
  const Case cases[] = {
      {1, "", "abc", ""},
      {4, "", "abc", "abc"},
      {4, "", "abcd", "abc"},
      {4, "abc", "d", "abc"},  // full already
      {8, "ab", "cdefghij", "abcdefg"},
      {1024, std::string(1000, 'h'), std::string(100, 'x'),
       std::string(1000, 'h') + std::string(23, 'x')},
  };
  for (const Case& c : cases) {
    Block block(c.size, c.start);
    EXPECT_EQ(c.expected.size(), AppendBoundedText(block.bytes.get(), c.size, c.text.c_str()))
        << c.size << " " << c.text;
    EXPECT_EQ(c.expected, block.bytes.get());
  }
}

class UnderCodePage {
 public:
  explicit UnderCodePage(unsigned codePage) { SetAnsiCodePage(codePage); }
  ~UnderCodePage() { SetAnsiCodePage(1252); }
};

// In code page 932 "\x83\x5C" is one character (its second byte is a
// backslash): it goes whole or not at all.
TEST(AppendBoundedText, LeavesOutADoubleByteCharacterThatDoesNotFitWhole) {
  UnderCodePage japanese(932);
  Block block(4, "ab");
  EXPECT_EQ(2u, AppendBoundedText(block.bytes.get(), 4, "\x83\x5C"));
  EXPECT_STREQ("ab", block.bytes.get());
  Block wider(6, "a");
  EXPECT_EQ(4u, AppendBoundedText(wider.bytes.get(), 6, "\x83\x5C" "c" "\x83\x5C"));
  EXPECT_STREQ("a\x83\x5C" "c", wider.bytes.get());
}

}  // namespace
