#include "package/text_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct FillCase {
  const char* text;
  const char* expected;
  const char* what;
};

TEST(FillTextDirective, PercentS) {
  const FillCase cases[] = {
      {"Cannot open %s.", "Cannot open ARG.", "one directive"},
      {"%s", "ARG", "directive alone"},
      {"no directive", "no directive", "plain text"},
      {"100%% done, %s", "100% done, ARG", "%% is one percent sign"},
      {"%%s is literal", "%s is literal", "%% before s"},
      {"%s and %s", "ARG and %s", "second directive stands as it is"},
      {"%d and %s", "%d and ARG", "other directive stands as it is"},
      {"%q %5s %-s", "%q %5s %-s", "unknown and flagged directives stand"},
      {"ends with %", "ends with %", "lone percent sign at the end"},
      {"%", "%", "only a percent sign"},
      {"", "", "empty text"},
  };
  for (const FillCase& c : cases) {
    char out[64];
    std::size_t n = FillTextDirective(out, sizeof out, c.text, 's', "ARG");
    EXPECT_STREQ(c.expected, out) << c.what;
    EXPECT_EQ(std::string(c.expected).size(), n) << c.what;
  }
}

TEST(FillTextNumber, PercentD) {
  const FillCase cases[] = {
      {"Insert disk %d.", "Insert disk 2.", "disk number"},
      {"Disk %d of %d", "Disk 2 of %d", "second directive stands"},
      {"%s %d", "%s 2", "%s is not the directive here"},
  };
  for (const FillCase& c : cases) {
    char out[64];
    FillTextNumber(out, sizeof out, c.text, 2);
    EXPECT_STREQ(c.expected, out) << c.what;
  }
}

TEST(FillTextDirective, CutsToTheBufferAndTerminates) {
  // Exact-size heap buffers: AddressSanitizer reports any write past them.
  for (std::size_t size : {1u, 2u, 5u, 200u}) {
    auto out = std::make_unique<char[]>(size);
    std::string text = std::string(150, 'a') + "%d" + std::string(150, 'b');
    std::size_t n = FillTextNumber(out.get(), size, text.c_str(), 12345);
    std::string expected =
        (std::string(150, 'a') + "12345" + std::string(150, 'b')).substr(0, size - 1);
    EXPECT_EQ(expected, out.get()) << size;
    EXPECT_EQ(size - 1, n);
  }
}

TEST(FillTextDirective, ArgumentIsNeverAFormat) {
  char out[64];
  FillTextDirective(out, sizeof out, "[%s]", 's', "%s%n%d%%");
  EXPECT_STREQ("[%s%n%d%%]", out);
}

}  // namespace
