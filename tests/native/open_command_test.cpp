#include "wizard/open_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/code_page.h"

namespace {

const char Document[] = "C:\\Program Files\\Example\\read me.txt";

struct CommandCase {
  const char* what;
  const char* registered;
  const char* target;
  const char* expected;
};

// The command built into an exact-size heap block of OpenCommandSize
// bytes: AddressSanitizer reports any write past it.
std::string Built(const char* registered, const char* target, int* result = nullptr) {
  std::unique_ptr<char[]> command(new char[OpenCommandSize]);
  std::memset(command.get(), 'x', OpenCommandSize);
  int ok = BuildOpenCommand(command.get(), OpenCommandSize, registered, target);
  if (result != nullptr) *result = ok;
  return command.get();
}

TEST(BuildOpenCommand, PutsTheTargetInAsOneArgument) {
  const CommandCase cases[] = {
      {"placeholder in quotes", "\"C:\\Apps\\viewer.exe\" \"%1\"", Document,
       "\"C:\\Apps\\viewer.exe\" \"C:\\Program Files\\Example\\read me.txt\""},
      {"what follows the placeholder is dropped", "\"C:\\Apps\\viewer.exe\" \"%1\" /dde /x",
       Document, "\"C:\\Apps\\viewer.exe\" \"C:\\Program Files\\Example\\read me.txt\""},
      {"bare placeholder: the target gets quotes", "C:\\Apps\\viewer.exe %1 /x", Document,
       "C:\\Apps\\viewer.exe  \"C:\\Program Files\\Example\\read me.txt\""},
      {"no placeholder: appended to the end", "C:\\Apps\\viewer.exe /view", Document,
       "C:\\Apps\\viewer.exe /view \"C:\\Program Files\\Example\\read me.txt\""},
      {"empty command: a blank and the target", "", Document,
       " \"C:\\Program Files\\Example\\read me.txt\""},
      {"placeholder within an open quote: the quote is closed behind the target",
       "viewer.exe \"/open=%1.bak\" /x", Document,
       "viewer.exe \"/open=C:\\Program Files\\Example\\read me.txt\""},
      {"only the first placeholder counts", "viewer.exe %1 \"%1\"", "C:\\a.txt",
       "viewer.exe  \"C:\\a.txt\""},
      {"quotes closed before the placeholder", "\"viewer.exe\" \"/a\" %1", "C:\\a.txt",
       "\"viewer.exe\" \"/a\"  \"C:\\a.txt\""},
      {"other percent signs of the command stay", "viewer.exe %2 %%1 x", "C:\\a.txt",
       "viewer.exe %2 % \"C:\\a.txt\""},
      {"a placeholder in the target is text", "viewer.exe \"%1\"", "C:\\100%1\\%1 %2.txt",
       "viewer.exe \"C:\\100%1\\%1 %2.txt\""},
      {"a web address", "\"C:\\Apps\\browser.exe\" -url \"%1\"",
       "http://www.quenlat.example/?a=1&b=%20",
       "\"C:\\Apps\\browser.exe\" -url \"http://www.quenlat.example/?a=1&b=%20\""},
      {"an empty target", "viewer.exe %1", "", "viewer.exe  \"\""},
  };
  for (const CommandCase& c : cases) {
    int result = 0;
    EXPECT_EQ(std::string(c.expected), Built(c.registered, c.target, &result)) << c.what;
    EXPECT_EQ(1, result) << c.what;
  }
}

TEST(BuildOpenCommand, RefusesATargetWithAQuote) {
  // "x" /evil "y" would come out as three arguments.
  for (const char* target : {"x\" /evil \"y", "\"", "C:\\a\"b.txt"}) {
    int result = 1;
    EXPECT_EQ("", Built("viewer.exe \"%1\"", target, &result)) << target;
    EXPECT_EQ(0, result) << target;
  }
}

TEST(BuildOpenCommand, LongestRegistryValueAndPathFitTheCommandBuffer) {
  const std::string registered(RegistryValueSize - 1, 'r');
  const std::string target(259, 't');
  int result = 0;
  std::string command = Built(registered.c_str(), target.c_str(), &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ(registered + " \"" + target + "\"", command);
  EXPECT_EQ(OpenCommandSize - 1, command.size());
}

TEST(BuildOpenCommand, RefusesWhatDoesNotFitAndWritesNothingPastTheEnd) {
  // The command cut at its placeholder and "C:\\a.txt" give 21 characters.
  const std::string expected = "viewer.exe \"C:\\a.txt\"";
  ASSERT_EQ(21u, expected.size());
  for (std::size_t capacity : {std::size_t(22), std::size_t(23)}) {
    std::unique_ptr<char[]> block(new char[capacity]);
    EXPECT_EQ(1, BuildOpenCommand(block.get(), capacity, "viewer.exe \"%1\" /x", "C:\\a.txt"));
    EXPECT_EQ(expected, block.get()) << capacity;
  }
  for (std::size_t capacity : {std::size_t(1), std::size_t(11), std::size_t(20), std::size_t(21)}) {
    std::unique_ptr<char[]> block(new char[capacity]);
    std::memset(block.get(), 'x', capacity);
    EXPECT_EQ(0, BuildOpenCommand(block.get(), capacity, "viewer.exe \"%1\" /x", "C:\\a.txt"))
        << capacity;
    EXPECT_EQ('\0', block[0]) << capacity;
  }
  // A target longer than the whole buffer, and a command longer than it.
  const std::string longText(OpenCommandSize + 10, 'l');
  int result = 1;
  EXPECT_EQ("", Built("viewer.exe %1", longText.c_str(), &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ("", Built(longText.c_str(), "C:\\a.txt", &result));
  EXPECT_EQ(0, result);
  // Nothing at all is written into a buffer of no bytes.
  char untouched = 'u';
  EXPECT_EQ(0, BuildOpenCommand(&untouched, 0, "viewer.exe", "C:\\a.txt"));
  EXPECT_EQ('u', untouched);
}

#define DBCS_TABLE "\x95\x5C"  // code page 932: its second byte is a backslash's

TEST(DocumentExtension, FromTheLastDotOfTheFileName) {
  const struct {
    unsigned codePage;
    const char* path;
    const char* extension;
  } cases[] = {
      {1252, "C:\\Docs\\readme.txt", ".txt"},
      {1252, "C:\\Docs\\archive.tar.gz", ".gz"},
      {1252, "C:\\Docs.old\\readme", "."},   // a dot in a directory name only
      {1252, "C:\\Docs\\readme.", "."},      // the dot itself, from the path
      {1252, "C:\\Docs\\.profile", ".profile"},
      {1252, "readme.htm", ".htm"},
      {1252, "", "."},
      // Code page 932: the second byte of the last character is no
      // backslash, so the file name is "a.b" and that character.
      {932, "C:\\a.b" DBCS_TABLE, ".b" DBCS_TABLE},
      {1252, "C:\\a.b" DBCS_TABLE, "."},
  };
  for (const auto& c : cases) {
    SetAnsiCodePage(c.codePage);
    EXPECT_STREQ(c.extension, DocumentExtension(c.path)) << c.path;
  }
  SetAnsiCodePage(1252);
  const char path[] = "C:\\Docs\\readme.txt";
  EXPECT_EQ(path + 14, DocumentExtension(path));
}

}  // namespace
