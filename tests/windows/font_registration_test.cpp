// Font registration under Wine: the real DejaVu Sans, a renamed copy of it
// and crafted fonts written to scratch files, the system's font table
// (AddFontResourceA, RemoveFontResourceA, the families it lists), the
// WM_FONTCHANGE broadcast to real windows, and the real Fonts keys of both
// families. Wine keeps the fonts it finds on the machine under both keys
// ("DejaVu Sans (TrueType)" among them, holding the path under Z:), so every
// test puts both keys back as it found them.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/system_family.h"
#include "install/font_registration.h"
#include "support/scratch_dir.h"

namespace {
using namespace testsupport;

const char FontsKey9x[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
const char FontsKeyNt[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
const char DejaVuSans[] = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

struct Value {
  DWORD type;
  std::string data;  // as stored, a terminator included
  bool operator==(const Value& other) const {
    return type == other.type && data == other.data;
  }
};
using Values = std::map<std::string, Value>;

// Every value of a key of HKEY_LOCAL_MACHINE; false when the key is missing.
bool ReadValues(const char* key, Values* values) {
  values->clear();
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    BYTE data[2048];
    DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
    if (RegEnumValueA(k, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
      break;
    (*values)[std::string(name, nameSize)] = {
        type, std::string(reinterpret_cast<char*>(data), dataSize)};
  }
  RegCloseKey(k);
  return true;
}

// Puts a key back to the values it had (creating it when it is gone).
void RestoreValues(const char* key, const Values& values) {
  Values now;
  ReadValues(key, &now);
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, key, &k));
  for (const auto& [name, value] : now)
    if (values.count(name) == 0) RegDeleteValueA(k, name.c_str());
  for (const auto& [name, value] : values)
    if (!(now.count(name) != 0 && now.at(name) == value))
      RegSetValueExA(k, name.c_str(), 0, value.type,
                     reinterpret_cast<const BYTE*>(value.data.data()), DWORD(value.data.size()));
  RegCloseKey(k);
}

// A font file holding only a naming table of full names (nameID 4):
// {platformID, encodingID, languageID, string}.
struct FullName {
  uint16_t platform, encoding, language;
  std::string text;
};

std::string Big16(uint32_t value) { return {char(value >> 8), char(value)}; }

std::string FontFile(const std::vector<FullName>& names) {
  std::string records, strings;
  for (const FullName& n : names) {
    records += Big16(n.platform) + Big16(n.encoding) + Big16(n.language) + Big16(4) +
               Big16(uint32_t(n.text.size())) + Big16(uint32_t(strings.size()));
    strings += n.text;
  }
  const std::string table = Big16(0) + Big16(uint32_t(names.size())) +
                            Big16(uint32_t(6 + records.size())) + records + strings;
  // Offset table with one table record, the table right behind it (at 28).
  return std::string("\0\1\0\0", 4) + Big16(1) + std::string(6, '\0') + "name" +
         std::string(4, '\0') + std::string("\0\0\0\x1C", 4) + Big16(0) +
         Big16(uint32_t(table.size())) + table;
}

// Replaces every from in bytes by to, of the same length.
void Replace(std::string* bytes, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = bytes->find(from, at)) != std::string::npos; at += to.size())
    bytes->replace(at, from.size(), to);
}

int CALLBACK CountFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 1;
}

// How many faces of a family the system lists.
int CountFamily(const char* family) {
  HDC screen = GetDC(nullptr);
  LOGFONTA font = {};
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(font.lfFaceName, family, LF_FACESIZE);
  int count = 0;
  EnumFontFamiliesExA(screen, &font, CountFace, reinterpret_cast<LPARAM>(&count), 0);
  ReleaseDC(nullptr, screen);
  return count;
}

// Counts the WM_FONTCHANGE messages that a top-level window of this thread
// receives.
class FontChangeWindow {
 public:
  FontChangeWindow() {
    static ATOM atom = [] {
      WNDCLASSA c = {};
      c.lpfnWndProc = Proc;
      c.hInstance = GetModuleHandleA(nullptr);
      c.lpszClassName = "QuenlatFontChangeWindow";
      return RegisterClassA(&c);
    }();
    window_ = CreateWindowA(MAKEINTATOM(atom), "font change", WS_OVERLAPPED, 0, 0, 10, 10,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    Count = 0;
  }
  ~FontChangeWindow() { DestroyWindow(window_); }
  bool Created() const { return window_ != nullptr; }
  static int Count;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_FONTCHANGE) ++Count;
    return DefWindowProcA(window, message, w, l);
  }
  HWND window_;
};
int FontChangeWindow::Count;

class FontRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadValues(FontsKey9x, &saved9x_));
    ASSERT_TRUE(ReadValues(FontsKeyNt, &savedNt_));
    ASSERT_TRUE(window_.Created());
  }
  void TearDown() override {
    RestoreValues(FontsKey9x, saved9x_);
    RestoreValues(FontsKeyNt, savedNt_);
    DetectNtFamily();
  }
  // The real DejaVu Sans, copied into the scratch directory.
  std::string CopyDejaVuSans() {
    std::string path = dir_ / "DejaVuSans.ttf";
    EXPECT_TRUE(CopyFileA(DejaVuSans, path.c_str(), FALSE)) << "fonts-dejavu-core missing?";
    return path;
  }
  // The values that this test's fonts can produce. Wine keeps the entries
  // of the machine's and its own fonts up to date in both keys whenever a
  // process starts, at any time (other test programs start meanwhile), so
  // the rest of the keys is not compared.
  static Values ProgramValues(const Values& values) {
    Values kept;
    for (const auto& entry : values) {
      const std::string& name = entry.first;
      if (name.find("Quenlat") != std::string::npos || name.find("Qnlt") != std::string::npos ||
          name.rfind("LLLLLLLL", 0) == 0 || name == "DejaVu Sans (TrueType)")
        kept.insert(entry);
    }
    return kept;
  }
  // Whether both keys hold what they held before the test.
  void ExpectKeysUntouched() {
    Values now9x, nowNt;
    EXPECT_TRUE(ReadValues(FontsKey9x, &now9x));
    EXPECT_TRUE(ReadValues(FontsKeyNt, &nowNt));
    EXPECT_TRUE(ProgramValues(now9x) == ProgramValues(saved9x_)) << "9x key changed";
    EXPECT_TRUE(ProgramValues(nowNt) == ProgramValues(savedNt_)) << "NT key changed";
  }
  // The keys after a registration under one family: the family's key holds
  // name = data as a REG_SZ value whose size counts the terminator, and
  // nothing else changed; the other family's key is untouched.
  void ExpectRecorded(int ntFamily, const std::string& name, const std::string& data) {
    Values expected = ProgramValues(ntFamily ? savedNt_ : saved9x_);
    expected[name] = {REG_SZ, data + '\0'};
    Values now;
    ASSERT_TRUE(ReadValues(ntFamily ? FontsKeyNt : FontsKey9x, &now));
    EXPECT_TRUE(ProgramValues(now) == expected) << "key of family " << ntFamily;
    ASSERT_EQ(1u, now.count(name)) << name;
    EXPECT_EQ(REG_SZ, now[name].type);
    EXPECT_EQ(data + '\0', now[name].data);  // the size is length + 1
    Values other;
    ASSERT_TRUE(ReadValues(ntFamily ? FontsKey9x : FontsKeyNt, &other));
    EXPECT_TRUE(ProgramValues(other) == ProgramValues(ntFamily ? saved9x_ : savedNt_))
        << "the other family's key";
  }

  ScratchDir dir_;
  Values saved9x_, savedNt_;
  FontChangeWindow window_;
};

// The real font is announced to the top-level windows once and recorded
// under its family's key with its bare file name, in place of the path that
// Wine put there. (Wine already has DejaVu Sans from the machine's fonts:
// it counts the copy as added but keeps the face it has, so there is
// nothing to remove afterwards.)
TEST_F(FontRegistration, TheRealFontIsAnnouncedAndRecordedUnderItsFamilysKey) {
  const std::string path = CopyDejaVuSans();
  for (int family : {0, 1}) {
    IsNtFamily = family;
    FontChangeWindow::Count = 0;
    RegisterFontFile(path.c_str());
    ExpectRecorded(family, "DejaVu Sans (TrueType)", "DejaVuSans.ttf");
    EXPECT_EQ(1, FontChangeWindow::Count) << "family " << family;
    /* result not looked at */ RemoveFontResourceA(path.c_str());
    RestoreValues(FontsKey9x, saved9x_);
    RestoreValues(FontsKeyNt, savedNt_);
  }
}

// A copy of DejaVu Sans under a family name that no font of the machine
// has: after the registration the system lists the family, and the font
// can be removed from its table again.
TEST_F(FontRegistration, ARenamedRealFontIsAddedToTheSystemsFontTable) {
  std::string bytes = ScratchDir::ReadFile(DejaVuSans);
  ASSERT_FALSE(bytes.empty());
  Replace(&bytes, "DejaVu", "Qnlt V");
  Replace(&bytes, std::string("\0D\0e\0j\0a\0V\0u", 12), std::string("\0Q\0n\0l\0t\0 \0V", 12));
  const std::string path = dir_.WriteFile("renamed.ttf", bytes);
  ASSERT_EQ(0, CountFamily("Qnlt V Sans"));
  IsNtFamily = 1;
  RegisterFontFile(path.c_str());
  ExpectRecorded(1, "Qnlt V Sans (TrueType)", "renamed.ttf");
  EXPECT_EQ(1, FontChangeWindow::Count);
  EXPECT_GT(CountFamily("Qnlt V Sans"), 0);
  EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
  EXPECT_EQ(0, CountFamily("Qnlt V Sans"));
}

// A crafted font: the system's font table refuses it, so nothing is
// announced, but its full name is recorded.
TEST_F(FontRegistration, ANameIsRecordedEvenWhenTheSystemRefusesTheFont) {
  const std::string path = dir_.WriteFile("crafted.ttf", FontFile({{1, 0, 0, "Quenlat Crafted"}}));
  IsNtFamily = 1;
  RegisterFontFile(path.c_str());
  ExpectRecorded(1, "Quenlat Crafted (TrueType)", "crafted.ttf");
  EXPECT_EQ(0, FontChangeWindow::Count);
  EXPECT_TRUE(DeleteFileA(path.c_str())) << "the font file is still open";
}

// Of several Macintosh full names the last one counts; the Microsoft name
// is taken only without one, converted to the ANSI code page.
TEST_F(FontRegistration, TheLastMacintoshNameOrElseTheMicrosoftNameIsRecorded) {
  if (GetACP() != 1252) GTEST_SKIP() << "the expected names are in code page 1252";
  const std::string utf16 = std::string("\0Q\0u\0e\0n\0l\0a\0t\0 \0C\0a\0f\0\xE9\0 \x4E\x2D", 28);
  const std::pair<std::vector<FullName>, std::string> cases[] = {
      {{{1, 0, 0, "Quenlat One"}, {3, 1, 0x409, utf16}, {1, 1, 11, "Quenlat Two"}},
       "Quenlat Two"},
      {{{3, 1, 0x407, std::string("\0Q\0D", 4)}, {3, 1, 0x409, utf16}},
       "Quenlat Caf\xE9 ?"},  // 中 is not in code page 1252
  };
  IsNtFamily = 0;
  for (const auto& [names, fullName] : cases) {
    const std::string path = dir_.WriteFile("names.ttf", FontFile(names));
    RegisterFontFile(path.c_str());
    ExpectRecorded(0, fullName + " (TrueType)", "names.ttf");
    RestoreValues(FontsKey9x, saved9x_);
  }
}

// A 300-byte name is cut to 248 bytes: with " (TrueType)" the value name
// has 259 characters.
TEST_F(FontRegistration, ALongNameIsCutSoThatTheSuffixFits) {
  const std::string path =
      dir_.WriteFile("long.ttf", FontFile({{1, 0, 0, std::string(300, 'L')}}));
  IsNtFamily = 1;
  RegisterFontFile(path.c_str());
  ExpectRecorded(1, std::string(248, 'L') + " (TrueType)", "long.ttf");
}

// Without a usable full name, or without a file, the keys stay as they
// were, and a font the system refuses is not announced.
TEST_F(FontRegistration, WithoutAFullNameTheRegistryIsNotTouched) {
  const std::string real = ScratchDir::ReadFile(DejaVuSans);
  ASSERT_GT(real.size(), 4096u);
  std::string noTables = FontFile({{1, 0, 0, "Quenlat None"}});
  noTables[5] = 0;  // numTables 0
  const std::pair<const char*, std::string> files[] = {
      {"symbol.ttf", FontFile({{3, 0, 0x409, std::string("\0S", 2)}})},
      {"notables.ttf", noTables},
      {"cut.ttf", real.substr(0, 4096)},  // the naming table lies beyond
      {"empty.ttf", ""},
  };
  std::vector<std::string> paths = {dir_ / "missing.ttf"};
  for (const auto& [name, bytes] : files) paths.push_back(dir_.WriteFile(name, bytes));
  for (int family : {0, 1}) {
    IsNtFamily = family;
    for (const std::string& path : paths) {
      RegisterFontFile(path.c_str());
      ExpectKeysUntouched();
    }
  }
  EXPECT_EQ(0, FontChangeWindow::Count);
  for (std::size_t i = 1; i < paths.size(); ++i)
    EXPECT_TRUE(DeleteFileA(paths[i].c_str())) << paths[i] << " is still open";
}

// The value's data is the part of the path after its last backslash, all
// of the path when it has none.
TEST_F(FontRegistration, TheDataIsTheFileNameWithoutItsDirectory) {
  const std::string font = FontFile({{1, 0, 0, "Quenlat Plain"}});
  ASSERT_TRUE(CreateDirectoryA((dir_ / "sub.dir").c_str(), nullptr));
  dir_.WriteFile("sub.dir\\plain.fnt.ttf", font);
  dir_.WriteFile("bare.ttf", font);
  char previous[MAX_PATH];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.Path().c_str()));
  const std::pair<std::string, std::string> cases[] = {
      {dir_ / "sub.dir\\plain.fnt.ttf", "plain.fnt.ttf"},
      {"sub.dir\\plain.fnt.ttf", "plain.fnt.ttf"},
      {"bare.ttf", "bare.ttf"},
  };
  IsNtFamily = 1;
  for (const auto& [path, data] : cases) {
    RegisterFontFile(path.c_str());
    ExpectRecorded(1, "Quenlat Plain (TrueType)", data);
    RestoreValues(FontsKeyNt, savedNt_);
  }
  SetCurrentDirectoryA(previous);
}

// A missing Fonts key is not created.
TEST_F(FontRegistration, AMissingKeyIsNotCreated) {
  const std::string path = dir_.WriteFile("crafted.ttf", FontFile({{1, 0, 0, "Quenlat Key"}}));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_LOCAL_MACHINE, FontsKey9x));
  IsNtFamily = 0;
  RegisterFontFile(path.c_str());
  Values values;
  EXPECT_FALSE(ReadValues(FontsKey9x, &values));
  // TearDown creates the key again with its values.
}

// A top-level window whose thread takes no message from when it says it is
// created until it is released.
struct HungWindow {
  HANDLE created, release;
};

DWORD WINAPI RunHungWindow(void* parameter) {
  HungWindow* hung = static_cast<HungWindow*>(parameter);
  HWND window = CreateWindowA("STATIC", "hung", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
  SetEvent(hung->created);
  WaitForSingleObject(hung->release, INFINITE);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  DestroyWindow(window);
  return 0;
}

DWORD WINAPI RegisterOnThread(void* path) {
  RegisterFontFile(static_cast<const char*>(path));
  return 0;
}

// Waits up to ms for thread to end while this thread's windows keep taking
// the messages sent to them; true when it ended.
bool WaitTakingMessages(HANDLE thread, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    const DWORD waited = GetTickCount() - start;
    if (waited >= ms) return false;
    if (MsgWaitForMultipleObjects(1, &thread, FALSE, ms - waited, QS_ALLINPUT) == WAIT_OBJECT_0)
      return true;
  }
}

// A top-level window whose thread takes no messages: the broadcast gives up
// on it after FontChangeTimeoutMs (SendMessageA would wait for it for ever)
// and the registration goes on.
TEST_F(FontRegistration, AHungWindowDoesNotHoldTheRegistration) {
  const std::string path = CopyDejaVuSans();
  HungWindow hung = {CreateEventA(nullptr, TRUE, FALSE, nullptr),
                     CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HANDLE hungThread = CreateThread(nullptr, 0, RunHungWindow, &hung, 0, nullptr);
  ASSERT_NE(nullptr, hungThread);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hung.created, 30000));

  IsNtFamily = 1;
  HANDLE worker = CreateThread(nullptr, 0, RegisterOnThread,
                               const_cast<char*>(path.c_str()), 0, nullptr);
  ASSERT_NE(nullptr, worker);
  EXPECT_TRUE(WaitTakingMessages(worker, 60000)) << "the registration waits for the hung window";
  SetEvent(hung.release);
  ASSERT_TRUE(WaitTakingMessages(worker, 60000));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hungThread, 30000));
  ExpectRecorded(1, "DejaVu Sans (TrueType)", "DejaVuSans.ttf");
  EXPECT_EQ(1, FontChangeWindow::Count);
  /* result not looked at */ RemoveFontResourceA(path.c_str());
  for (HANDLE h : {worker, hungThread, hung.created, hung.release}) CloseHandle(h);
}

}  // namespace
