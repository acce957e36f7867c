// The setup program's own string and memory functions (base/string_runtime.h)
// against the C library's, on the edge cases: empty ranges, matches at the
// first and last byte, bytes above 127, overlapping moves both ways.
#include "base/string_runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The sign of a comparison: the C library promises no more.
int Sign(int value) { return (value > 0) - (value < 0); }

// Bytes above 127 compare as unsigned; the second and third strings differ
// only in their last byte.
const std::vector<std::string> Samples = {
    "", "a", "ab", "abc", "abd", "b", std::string("\x80", 1), std::string("\xff", 1),
    std::string("a\x7f", 2), std::string("a\x80", 2), std::string("\0a", 2),
    std::string("\0b", 2), "C:\\Program Files\\Quenlat", "C:\\Program Files\\Quenlau"};

TEST(StringRuntime, CompareBytesHasTheSignOfMemcmp) {
  for (const std::string& a : Samples) {
    for (const std::string& b : Samples) {
      std::size_t n = std::min(a.size(), b.size());
      for (std::size_t k = 0; k <= n; ++k) {
        EXPECT_EQ(Sign(std::memcmp(a.data(), b.data(), k)), Sign(CompareBytes(a.data(), b.data(), k)))
            << '"' << a << "\" \"" << b << "\" " << k;
      }
    }
  }
}

TEST(StringRuntime, FindByteMatchesMemchr) {
  const unsigned char bytes[] = {'x', 0, 0x80, 'y', 0xff, 'x', 'z'};
  // Values beyond a byte are cut to unsigned char, as memchr does.
  const int values[] = {'x', 0, 0x80, 0xff, 'z', 'q', 0x100 + 'y', -1, -128};
  for (int c : values) {
    for (std::size_t n = 0; n <= sizeof bytes; ++n) {
      EXPECT_EQ(std::memchr(bytes, c, n), FindByte(bytes, c, n)) << c << ' ' << n;
    }
  }
}

TEST(StringRuntime, StringLengthAppendStringAndFindCharMatchTheCLibrary) {
  for (const std::string& text : Samples) {
    const char* s = text.c_str();
    EXPECT_EQ(std::strlen(s), StringLength(s));
    // Each byte of the text, its terminator, one absent and a byte given as
    // a negative int (strchr compares (char)c).
    std::vector<int> values(text.begin(), text.end());
    values.insert(values.end(), {0, 'q', -128, -1, 0x100 + 'a'});
    for (int c : values) EXPECT_EQ(std::strchr(s, c), FindChar(s, c)) << '"' << text << "\" " << c;
    for (const std::string& tail : Samples) {
      char expected[64] = {};
      char got[64] = {};
      std::memset(expected, 'z', 63);
      std::memset(got, 'z', 63);
      std::memcpy(expected, s, std::strlen(s) + 1);
      std::memcpy(got, s, std::strlen(s) + 1);
      EXPECT_EQ(got, AppendString(got, tail.c_str()));
      std::strcat(expected, tail.c_str());
      EXPECT_EQ(0, std::memcmp(expected, got, sizeof got)) << '"' << text << "\" \"" << tail << '"';
    }
  }
}

TEST(StringRuntime, FindStringMatchesStrstr) {
  const std::vector<std::string> needles = {"", "a", "b", "ab", "abc", "bc", "c", "cd", "aab",
                                            "abcabd", "\x80", "\xff", "Files\\Q"};
  const std::vector<std::string> texts = {"",       "a",      "ab",    "abc",
                                          "aaab",   "abcabd", "ababc", "xabcabcabdx",
                                          "\x80\xff", "C:\\Program Files\\Quenlat"};
  for (const std::string& text : texts) {
    for (const std::string& needle : needles) {
      EXPECT_EQ(std::strstr(text.c_str(), needle.c_str()), FindString(text.c_str(), needle.c_str()))
          << '"' << text << "\" \"" << needle << '"';
    }
  }
}

// A buffer of distinct bytes, so that a byte copied from the wrong place or
// in the wrong order shows.
std::vector<unsigned char> Pattern(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return bytes;
}

TEST(StringRuntime, MoveBytesMatchesMemmoveForEveryOverlap) {
  constexpr std::size_t Size = 24;
  for (std::size_t from = 0; from < Size; ++from) {
    for (std::size_t to = 0; to < Size; ++to) {
      std::size_t room = Size - std::max(from, to);
      for (std::size_t n = 0; n <= room; ++n) {
        std::vector<unsigned char> expected = Pattern(Size);
        std::vector<unsigned char> got = Pattern(Size);
        std::memmove(expected.data() + to, expected.data() + from, n);
        EXPECT_EQ(got.data() + to, MoveBytes(got.data() + to, got.data() + from, n));
        ASSERT_EQ(expected, got) << from << " -> " << to << ", " << n;
      }
    }
  }
}

TEST(StringRuntime, CopyBytesAndFillBytesMatchMemcpyAndMemset) {
  const std::vector<unsigned char> source = Pattern(40);
  for (std::size_t offset = 0; offset < 4; ++offset) {
    for (std::size_t n = 0; n + offset <= 36; ++n) {
      std::vector<unsigned char> expected(40, 0xee);
      std::vector<unsigned char> got(40, 0xee);
      std::memcpy(expected.data() + offset, source.data(), n);
      EXPECT_EQ(got.data() + offset, CopyBytes(got.data() + offset, source.data(), n));
      ASSERT_EQ(expected, got) << offset << ' ' << n;
      // A fill value beyond a byte is cut to unsigned char.
      for (int c : {0, 0x80, 0xff, -1, 0x1ab}) {
        std::memset(expected.data() + offset, c, n);
        EXPECT_EQ(got.data() + offset, FillBytes(got.data() + offset, c, n));
        ASSERT_EQ(expected, got) << offset << ' ' << n << ' ' << c;
      }
    }
  }
}

}  // namespace
