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

// An unquoted program path with a blank goes into quotes: Windows would
// otherwise start C:\Program.exe for "C:\Program Files\...". The path ends
// at the first word ending in ".exe" in any case; without one, at the first
// blank when only blanks or a quote follow it there.
TEST(BuildOpenCommand, QuotesAnUnquotedProgramPathWithABlank) {
  const CommandCase cases[] = {
      {"quoted already", "\"C:\\Program Files\\App\\viewer.exe\" /open \"%1\"", "C:\\a.txt",
       "\"C:\\Program Files\\App\\viewer.exe\" /open \"C:\\a.txt\""},
      {"without a blank", "C:\\Apps\\viewer.exe /open %1", "C:\\a.txt",
       "C:\\Apps\\viewer.exe /open  \"C:\\a.txt\""},
      {"with blanks, then arguments", "C:\\Program Files\\My App\\viewer.exe /open %1 /x",
       "C:\\a.txt", "\"C:\\Program Files\\My App\\viewer.exe\" /open  \"C:\\a.txt\""},
      {"placeholder in quotes", "C:\\Program Files\\App\\viewer.exe \"%1\"", Document,
       "\"C:\\Program Files\\App\\viewer.exe\" \"C:\\Program Files\\Example\\read me.txt\""},
      {"extension in capitals", "C:\\PROGRAM FILES\\APP\\VIEWER.EXE %1", "C:\\a.txt",
       "\"C:\\PROGRAM FILES\\APP\\VIEWER.EXE\"  \"C:\\a.txt\""},
      {"no placeholder: the path ends the command", "C:\\Program Files\\App\\viewer.Exe",
       "C:\\a.txt", "\"C:\\Program Files\\App\\viewer.Exe\" \"C:\\a.txt\""},
      {"the placeholder right behind the path", "C:\\Program Files\\viewer.exe%1", "C:\\a.txt",
       "\"C:\\Program Files\\viewer.exe\" \"C:\\a.txt\""},
      {"\".exe\" not at a word's end", "C:\\Program Files\\a.exe.d\\b c\\viewer.exe %1",
       "C:\\a.txt", "\"C:\\Program Files\\a.exe.d\\b c\\viewer.exe\"  \"C:\\a.txt\""},
      {"without \".exe\": the first word and the placeholder", "C:\\WINDOWS\\notepad %1",
       "C:\\a.txt", "C:\\WINDOWS\\notepad  \"C:\\a.txt\""},
      {"without \".exe\": the first word and the placeholder in quotes",
       "C:\\WINDOWS\\notepad  \"%1\"", "C:\\a.txt", "C:\\WINDOWS\\notepad  \"C:\\a.txt\""},
      {"without \".exe\" or a blank", "notepad", "C:\\a.txt", "notepad \"C:\\a.txt\""},
      {"blanks in front of the program are dropped",
       "  C:\\Program Files\\App\\viewer.exe %1", "C:\\a.txt",
       "\"C:\\Program Files\\App\\viewer.exe\"  \"C:\\a.txt\""},
      {"\".exe\" too short to hold a path", ".exe %1", "C:\\a.txt", ".exe  \"C:\\a.txt\""},
  };
  for (const CommandCase& c : cases) {
    int result = 0;
    EXPECT_EQ(std::string(c.expected), Built(c.registered, c.target, &result)) << c.what;
    EXPECT_EQ(1, result) << c.what;
  }
}

// Under code page 932 a path with double-byte characters, one of them with
// a backslash for its second byte, is quoted whole.
TEST(BuildOpenCommand, QuotesAProgramPathWithDoubleByteCharacters) {
  for (unsigned codePage : {932u, 1252u}) {
    SetAnsiCodePage(codePage);
    int result = 0;
    EXPECT_EQ(
        "\"C:\\Program Files\\\x95\x5C \x83\x65\\viewer.exe\"  \"C:\\\x95\x5C.txt\"",
        Built("C:\\Program Files\\\x95\x5C \x83\x65\\viewer.exe %1", "C:\\\x95\x5C.txt", &result))
        << codePage;
    EXPECT_EQ(1, result) << codePage;
  }
  SetAnsiCodePage(1252);
}

// An unquoted command whose first word is followed by more than its
// arguments' placeholder, with no word ending in ".exe": its program may be
// a longer path with blanks, and guessing could start another program, so
// nothing is built.
TEST(BuildOpenCommand, RefusesAProgramPathWhoseEndCannotBeTold) {
  const char* const commands[] = {
      "C:\\Program Files\\App\\viewer %1",
      "C:\\Program Files\\App\\viewer.com %1",
      "C:\\Program Files\\App\\viewer.exe2 %1",
      "C:\\WINDOWS\\notepad /p %1",
      "C:\\Program Files\\App\\run %1 C:\\x.exe",  // ".exe" only behind the placeholder
      "C:\\Program Files\\App\\viewer",
  };
  for (const char* registered : commands) {
    int result = 1;
    EXPECT_EQ("", Built(registered, "C:\\a.txt", &result)) << registered;
    EXPECT_EQ(0, result) << registered;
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
  // A program path of 259 characters with a blank: it goes into quotes.
  const std::string registered = "C:\\A B\\" + std::string(RegistryValueSize - 12, 'r') + ".exe";
  ASSERT_EQ(RegistryValueSize - 1, registered.size());
  const std::string target(259, 't');
  int result = 0;
  std::string command = Built(registered.c_str(), target.c_str(), &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ("\"" + registered + "\" \"" + target + "\"", command);
  EXPECT_EQ(OpenCommandSize - 1, command.size());
}

// The program path's two quotes count: the command fits a buffer of its
// length and the terminator exactly, and one byte less is refused without
// a byte written past the end.
TEST(BuildOpenCommand, QuotedProgramPathAtTheBufferBoundary) {
  const std::string expected = "\"C:\\A B\\v.exe\"  \"C:\\a.txt\"";
  const std::size_t exact = expected.size() + 1;
  std::unique_ptr<char[]> fits(new char[exact]);
  EXPECT_EQ(1, BuildOpenCommand(fits.get(), exact, "C:\\A B\\v.exe %1", "C:\\a.txt"));
  EXPECT_EQ(expected, fits.get());
  std::unique_ptr<char[]> short_(new char[exact - 1]);
  std::memset(short_.get(), 'x', exact - 1);
  EXPECT_EQ(0, BuildOpenCommand(short_.get(), exact - 1, "C:\\A B\\v.exe %1", "C:\\a.txt"));
  EXPECT_EQ('\0', short_[0]);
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
