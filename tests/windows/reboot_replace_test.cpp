// Replacement and deletion at the next start under Wine. reboot_probe.exe
// schedules the operations as the family that Wine presents it as: the 9x
// family writes the prefix's real WININIT.INI, the NT family the registry
// value PendingFileRenameOperations. Both are saved before each test and
// put back afterwards, since Wine carries them out when its next session
// starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/system_family.h"
#include "install/reboot_replace.h"
#include "support/process.h"
#include "support/scratch_dir.h"
#include "support/windows_family.h"

namespace {
using namespace testsupport;
using Lines = std::vector<std::string>;

const char ProbeName[] = "reboot_probe.exe";
const char SessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t SessionManagerKeyW[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t PendingValueW[] = L"PendingFileRenameOperations";

// Runs reboot_probe.exe with the arguments as the given family; the exit
// code is the IsNtFamily that the probe saw.
DWORD RunProbe(WindowsFamily family, const std::string& arguments) {
  ScopedWindowsFamily presented(ProbeName, family);
  DWORD code = 255;
  bool ran = RunProgram(Quoted(OwnDirectory() + "\\" + ProbeName) + " " + arguments, &code);
  EXPECT_TRUE(ran);
  return code;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The lines of text, without their CR LF.
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// ASCII text as UTF-16LE bytes.
std::string Utf16(const std::string& text) {
  std::string bytes;
  for (char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

// The WININIT.INI of the prefix's Windows directory: removed for the test,
// its earlier content (or its absence) restored afterwards.
class WininitFile {
 public:
  WininitFile() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    path_ = std::string(dir) + "\\WININIT.INI";
    existed_ = Exists();
    if (existed_) saved_ = ScratchDir::ReadFile(path_);
    DeleteFileA(path_.c_str());
  }
  ~WininitFile() {
    DeleteFileA(path_.c_str());
    if (existed_) WriteWholeFile(path_, saved_);
  }
  const std::string& Path() const { return path_; }
  bool Exists() const { return GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  std::string Read() const { return ScratchDir::ReadFile(path_); }
  void Write(const std::string& bytes) const { WriteWholeFile(path_, bytes); }
  // The non-empty lines of the [Rename] section.
  Lines RenameLines() const {
    Lines rename;
    bool inside = false;
    for (const std::string& line : SplitLines(Read())) {
      if (!line.empty() && line[0] == '[') inside = lstrcmpiA(line.c_str(), "[Rename]") == 0;
      else if (inside && !line.empty()) rename.push_back(line);
    }
    return rename;
  }

 private:
  std::string path_;
  bool existed_ = false;
  std::string saved_;
};

// The registry value in which the NT family (and Wine) keeps the operations
// for the next start: saved for the test, restored (or removed) afterwards.
class PendingRenames {
 public:
  PendingRenames() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKeyW, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return;
    DWORD size = 0;
    if (RegQueryValueExW(key, PendingValueW, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
      saved_.resize(size);
      existed_ = RegQueryValueExW(key, PendingValueW, nullptr, &type_,
                                  reinterpret_cast<BYTE*>(&saved_[0]), &size) == ERROR_SUCCESS;
      saved_.resize(size);
    }
    RegCloseKey(key);
  }
  ~PendingRenames() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKeyW, 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
      return;
    if (existed_)
      RegSetValueExW(key, PendingValueW, 0, type_, reinterpret_cast<const BYTE*>(saved_.data()),
                     DWORD(saved_.size()));
    else
      RegDeleteValueW(key, PendingValueW);
    RegCloseKey(key);
  }
  // The strings of the value in order: source, target, source, target, ...
  // (a deletion's target is empty). The list ends with one empty string,
  // which is not returned.
  static Lines Entries() {
    Lines entries;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return entries;
    std::vector<char> data(65536);
    DWORD type = 0, size = DWORD(data.size());
    LONG r = RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_MULTI_SZ) return entries;
    std::string all(data.data(), size);
    if (all.size() >= 2 && all.compare(all.size() - 2, 2, std::string(2, '\0')) == 0)
      all.pop_back();  // the list's end
    for (std::size_t at = 0; at < all.size();) {
      std::size_t end = all.find('\0', at);
      if (end == std::string::npos) end = all.size();
      entries.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return entries;
  }

 private:
  bool existed_ = false;
  DWORD type_ = REG_MULTI_SZ;
  std::string saved_;
};

// Files to schedule, some in a directory with a long name and spaces.
class RebootTest : public ::testing::Test {
 protected:
  RebootTest() { CreateDirectoryA((dir / "Long directory name").c_str(), nullptr); }
  std::string LongFile(const std::string& name) {
    return dir.WriteFile("Long directory name\\" + name, "content of " + name);
  }
  std::string File(const std::string& name) { return dir.WriteFile(name, name); }

  WininitFile wininit;
  ScratchDir dir;
};

using Win9xReboot = RebootTest;

TEST_F(Win9xReboot, TwoDeletionsInOneRunLeaveOneNulLineEachByShortName) {
  std::string first = LongFile("first file.txt");
  std::string second = LongFile("second file.txt");
  std::string shortFirst = ShortPathOf(first), shortSecond = ShortPathOf(second);
  ASSERT_NE("", shortFirst);
  ASSERT_NE(first, shortFirst);  // the long directory name has a short form
  ASSERT_EQ(std::string::npos, shortFirst.find(' '));

  EXPECT_EQ(0u, RunProbe(WindowsFamily::Win9x, "delete " + Quoted(first) + " delete " +
                                                    Quoted(second)));
  EXPECT_EQ((Lines{"NUL=" + shortFirst, "NUL=" + shortSecond}), wininit.RenameLines())
      << wininit.Read();
}

TEST_F(Win9xReboot, ReplacementScheduledTwiceKeepsTheLaterSource) {
  // The target is named once by its long and once by its short name: both
  // come to the same key.
  std::string target = LongFile("Target library.dll");
  std::string earlier = File("earlier.tmp"), later = File("later.tmp");
  EXPECT_EQ(0u, RunProbe(WindowsFamily::Win9x,
                         "replace " + Quoted(target) + " " + Quoted(earlier) + " replace " +
                             Quoted(ShortPathOf(target)) + " " + Quoted(later)));
  EXPECT_EQ((Lines{ShortPathOf(target) + "=" + ShortPathOf(later)}), wininit.RenameLines())
      << wininit.Read();
}

TEST_F(Win9xReboot, ExistingWininitKeepsItsOtherSectionsAndLines) {
  wininit.Write("[boot]\r\nshell=explorer.exe\r\n[Rename]\r\nNUL=C:\\OLD.TXT\r\n"
                "[Other]\r\nkey=value\r\n");
  std::string removed = LongFile("removed.txt"), target = File("target.dll");
  std::string source = LongFile("source.tmp");
  EXPECT_EQ(0u, RunProbe(WindowsFamily::Win9x, "delete " + Quoted(removed) + " replace " +
                                                    Quoted(target) + " " + Quoted(source)));
  EXPECT_EQ((Lines{"NUL=C:\\OLD.TXT", "NUL=" + ShortPathOf(removed),
                   ShortPathOf(target) + "=" + ShortPathOf(source)}),
            wininit.RenameLines());
  std::string text = wininit.Read();
  EXPECT_NE(std::string::npos, text.find("[boot]\r\nshell=explorer.exe\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("[Other]\r\nkey=value\r\n")) << text;
}

// The profile functions keep a Unicode WININIT.INI in UTF-16, where the
// bytes "xyz=" never stand: the deletion line keeps its placeholder.
TEST_F(Win9xReboot, DeletionLineKeepsItsPlaceholderInAUnicodeFile) {
  const std::string other = Utf16("[Other]\r\nkey=value\r\n");
  wininit.Write("\xFF\xFE" + other);
  std::string removed = LongFile("removed.txt");
  EXPECT_EQ(0u, RunProbe(WindowsFamily::Win9x, "delete " + Quoted(removed)));
  std::string bytes = wininit.Read();
  EXPECT_EQ(0u, bytes.find("\xFF\xFE" + other));
  EXPECT_NE(std::string::npos, bytes.find(Utf16("xyz=" + ShortPathOf(removed) + "\r\n")));
  EXPECT_EQ(std::string::npos, bytes.find(Utf16("NUL=")));
}

// The copy of WININIT.INI is the only allocation; without it the line
// keeps "xyz". The 9x path runs in the test's own process here.
TEST_F(Win9xReboot, DeletionLineKeepsItsPlaceholderWithoutACopy) {
  wininit.Write("[Other]\r\nkey=value\r\n");
  std::string removed = LongFile("removed.txt");
  const int32_t family = IsNtFamily;
  IsNtFamily = 0;
  FailNthAllocation(1);
  ScheduleAtReboot(nullptr, removed.c_str());
  FailNthAllocation(0);
  IsNtFamily = family;
  EXPECT_EQ((Lines{"xyz=" + ShortPathOf(removed)}), wininit.RenameLines());
  EXPECT_EQ(0u, wininit.Read().find("[Other]\r\nkey=value\r\n"));
}

// A line with a long name would be wrong where WININIT.INI is processed:
// without every short name nothing is written, no file is created, and the
// operation is reported as not recorded.
TEST_F(Win9xReboot, NothingIsWrittenWithoutShortNames) {
  std::string present = File("present.txt");
  std::string missing = dir / "missing file.txt";
  std::string tooLong = dir.Path() + "\\" + std::string(300 - dir.Path().size(), 'a');
  struct Case {
    const char* what;
    std::string arguments;
  };
  const Case cases[] = {
      {"deleted file missing", "delete " + Quoted(missing)},
      {"replaced file missing", "replace " + Quoted(missing) + " " + Quoted(present)},
      {"replacing file missing", "replace " + Quoted(present) + " " + Quoted(missing)},
      {"path longer than 259 characters", "delete " + Quoted(tooLong)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(16u, RunProbe(WindowsFamily::Win9x, c.arguments));
    EXPECT_FALSE(wininit.Exists()) << wininit.Read();
  }
}

// A WININIT.INI that cannot be written (a directory of that name, a
// read-only file): neither a replacement nor a deletion is recorded, and
// both say so; a read-only file keeps its bytes.
TEST_F(Win9xReboot, AWininitThatCannotBeWrittenRecordsNothing) {
  std::string target = File("target.dll"), source = File("source.tmp");
  std::string removed = File("removed.txt");
  const std::string operations = "replace " + Quoted(target) + " " + Quoted(source) +
                                 " delete " + Quoted(removed);
  {
    SCOPED_TRACE("a directory");
    ASSERT_TRUE(CreateDirectoryA(wininit.Path().c_str(), nullptr));
    EXPECT_EQ(32u, RunProbe(WindowsFamily::Win9x, operations));
    EXPECT_TRUE(RemoveDirectoryA(wininit.Path().c_str()));
  }
  {
    SCOPED_TRACE("a read-only file");
    const std::string text = "[Rename]\r\nNUL=C:\\OLD.TXT\r\n";
    wininit.Write(text);
    ASSERT_TRUE(SetFileAttributesA(wininit.Path().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(32u, RunProbe(WindowsFamily::Win9x, operations));
    EXPECT_EQ(text, wininit.Read());
    SetFileAttributesA(wininit.Path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

using NtReboot = RebootTest;

TEST_F(NtReboot, OperationsGoToPendingFileRenameOperationsByLongName) {
  PendingRenames pending;
  Lines before = PendingRenames::Entries();
  std::string target = LongFile("Target library.dll"), source = LongFile("new library.tmp");
  std::string removed = LongFile("removed file.txt");
  EXPECT_EQ(1u, RunProbe(WindowsFamily::WinNT, "replace " + Quoted(target) + " " +
                                                    Quoted(source) + " delete " +
                                                    Quoted(removed)));
  // A replacement's target carries "!": the move may replace a file.
  Lines expected = before;
  for (const std::string& entry :
       {"\\??\\" + source, "!\\??\\" + target, "\\??\\" + removed, std::string()})
    expected.push_back(entry);
  EXPECT_EQ(expected, PendingRenames::Entries());
  EXPECT_FALSE(wininit.Exists());
}

// Bytes placed at the very end of a readable page, with an inaccessible
// page behind them: a read past the last byte faults.
class BytesBeforeGuardPage {
 public:
  explicit BytesBeforeGuardPage(const std::string& bytes) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
    data_ = base_ + page_ - bytes.size();
    std::memcpy(data_, bytes.data(), bytes.size());
  }
  ~BytesBeforeGuardPage() { VirtualFree(base_, 0, MEM_RELEASE); }
  char* Data() const { return data_; }

 private:
  DWORD page_ = 0;
  char* base_ = nullptr;
  char* data_ = nullptr;
};

struct MarkCase {
  const char* what;
  std::string bytes;
  const char* shortPath;
  std::string expected;  // the bytes afterwards
};

TEST(MarkDeletionLine, ChangesTheFirstFullMatchWithinTheBytesOnly) {
  const std::string rename = "[Rename]\r\n";
  const MarkCase cases[] = {
      {"no bytes", "", "C:\\A", ""},
      {"four bytes are too few", "xyz=", "", "xyz="},
      {"one byte behind xyz=", "xyz=A", "A", "NUL=A"},
      {"path cut by the end", rename + "xyz=C:\\A", "C:\\AB", rename + "xyz=C:\\A"},
      {"xyz= at the very end", rename + "xyz=", "C:\\A", rename + "xyz="},
      {"xyz= at the very end, empty path", rename + "xyz=", "", rename + "xyz="},
      {"letter case counts", "xyz=c:\\a.txt\r\n", "C:\\A.TXT", "xyz=c:\\a.txt\r\n"},
      {"other path", "xyz=C:\\B\r\n", "C:\\A", "xyz=C:\\B\r\n"},
      {"first match only", "xyz=C:\\B\r\nxyz=C:\\A\r\nxyz=C:\\A\r\n", "C:\\A",
       "xyz=C:\\B\r\nNUL=C:\\A\r\nxyz=C:\\A\r\n"},
      {"overlapping xyz", "xyzxyz=C:\\A", "C:\\A", "xyzNUL=C:\\A"},
      {"any section, not only [Rename]", "[Other]\r\nxyz=C:\\A\r\n" + rename + "xyz=C:\\A\r\n",
       "C:\\A", "[Other]\r\nNUL=C:\\A\r\n" + rename + "xyz=C:\\A\r\n"},
      {"NUL bytes do not end the search", std::string("\0\0xyz=C:\\A", 10), "C:\\A",
       std::string("\0\0NUL=C:\\A", 10)},
      // Byte for byte over the path's length: the line may go on.
      {"path ends before the line", "xyz=C:\\A.TXT\r\n", "C:\\A.TX", "NUL=C:\\A.TXT\r\n"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    BytesBeforeGuardPage bytes(c.bytes);
    int marked = MarkDeletionLine(bytes.Data(), uint32_t(c.bytes.size()), c.shortPath);
    EXPECT_EQ(c.expected != c.bytes ? 1 : 0, marked);
    EXPECT_EQ(c.expected, std::string(bytes.Data(), c.bytes.size()));
  }
}

}  // namespace
