// The setup texts are filled without ever being a format; for well-formed
// texts the result must equal what wsprintfA makes of them.
#include "package/text_format.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

TEST(FillTextDirective, EqualsWsprintfForWellFormedTexts) {
  const char* texts[] = {
      "Cannot open %s.",
      "%s",
      "%s%%",
      "100%% of %s is done",
      "%%%s%%",
      "no directive at all",
      "",
  };
  for (const char* text : texts) {
    char ours[1024], theirs[1024];
    FillTextDirective(ours, sizeof ours, text, 's', "C:\\Program Files\\App");
    wsprintfA(theirs, text, "C:\\Program Files\\App");
    EXPECT_STREQ(theirs, ours) << text;
  }
  const char* numbered[] = {"Insert disk %d.", "%d%%", "Disk %d"};
  for (const char* text : numbered) {
    char ours[200], theirs[200];
    FillTextNumber(ours, sizeof ours, text, 12);
    wsprintfA(theirs, text, 12);
    EXPECT_STREQ(theirs, ours) << text;
  }
}

TEST(FillTextDirective, CutsLikeWsprintfAt1024) {
  std::string text = std::string(1000, 'a') + "%s";
  std::string argument(100, 'b');
  char ours[1024], theirs[1100];
  FillTextDirective(ours, sizeof ours, text.c_str(), 's', argument.c_str());
  wsprintfA(theirs, text.c_str(), argument.c_str());  // stops at 1024 bytes
  EXPECT_STREQ(theirs, ours);
  EXPECT_EQ(1023u, std::string(ours).size());
}

}  // namespace
