// The dialog look and the progress display, drawn into memory device
// contexts over 32-bit DIB sections so that every pixel can be read back
// exactly, and into real windows for the painting of WM_PAINT.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "install/progress_report.h"
#include "windows/gdi_count.h"
#include "wizard/dialog_look.h"
#include "wizard/progress_display.h"

namespace {

constexpr COLORREF Untouched = RGB(1, 2, 3);  // what no drawing here uses

COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF Highlight() { return GetSysColor(COLOR_BTNHIGHLIGHT); }
COLORREF Caption() { return GetSysColor(COLOR_ACTIVECAPTION); }

// The pixel tests tell the colours apart only when they differ.
TEST(WizardLookColours, AreDistinct) {
  const COLORREF colours[] = {Untouched, Face(), Shadow(), Highlight(), Caption()};
  for (std::size_t i = 0; i < 5; ++i)
    for (std::size_t j = i + 1; j < 5; ++j)
      EXPECT_NE(colours[i], colours[j]) << i << " and " << j;
}

// ---------------------------------------------------------------------------
// The GDI objects of this process (GetGuiResources on Windows, Wine's GDI
// handle table under Wine, see gdi_count.h).
using gdicount::CountGdiObjects;

// The count must follow objects made and deleted one by one, or the leak
// tests below would prove nothing.
TEST(GdiCount, FollowsObjectsMadeAndDeleted) {
  // The first memory context also sets up the display driver's objects,
  // which stay.
  DeleteDC(CreateCompatibleDC(nullptr));
  std::printf("GDI objects counted by %s\n",
              GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0
                  ? "GetGuiResources"
                  : "Wine's GDI handle table");
  const unsigned before = CountGdiObjects();
  ASSERT_GT(before, 0u);
  std::vector<HGDIOBJ> made;
  for (int i = 0; i < 10; ++i) {
    made.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    ASSERT_NE(nullptr, made.back());
    EXPECT_EQ(before + i + 1, CountGdiObjects());
  }
  for (HGDIOBJ object : made) ASSERT_TRUE(DeleteObject(object));
  EXPECT_EQ(before, CountGdiObjects());
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(before + 1, CountGdiObjects());
  DeleteDC(dc);
  EXPECT_EQ(before, CountGdiObjects());
}

// ---------------------------------------------------------------------------
// A memory device context with a top-down 32-bit DIB section selected,
// filled with Untouched.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    GdiFlush();
    for (int i = 0; i < width * height; ++i) bits_[i] = 0x00010203;  // Untouched
  }
  ~DibCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool valid() const { return dc_ != nullptr && bitmap_ != nullptr && bits_ != nullptr; }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF Pixel(int x, int y) const {
    GdiFlush();
    uint32_t value = bits_[y * width_ + x];  // 0x00RRGGBB
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint32_t* bits_ = nullptr;
};

std::string ColourText(COLORREF colour) {
  char text[32];
  wsprintfA(text, "RGB(%u,%u,%u)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

// ---------------------------------------------------------------------------
// DrawSunkenFrame on (left, top, left + 10, top + 10) of a 16 x 16 canvas:
// inside (1..8, 1..8) face when filled, row 0 columns 0..8 and column 0 rows
// 0..8 shadow, row 9 and column 9 highlight, nothing outside the rectangle.
COLORREF ExpectedFramePixel(int x, int y, bool fill) {
  if (x < 0 || y < 0 || x > 9 || y > 9) return Untouched;
  if (y == 9 || x == 9) return Highlight();
  if (y == 0 || x == 0) return Shadow();
  return fill ? Face() : Untouched;
}

struct FrameCase {
  int left, top;
  bool fill;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << "at " << c.left << "," << c.top << (c.fill ? ", filled" : ", unfilled");
}

class SunkenFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SunkenFrame, DrawsEveryPixelOfTheFrame) {
  const FrameCase& c = GetParam();
  DibCanvas canvas(16, 16);
  ASSERT_TRUE(canvas.valid());
  const RECT rect = {c.left, c.top, c.left + 10, c.top + 10};
  DrawSunkenFrame(canvas.dc(), rect, c.fill);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(ColourText(ExpectedFramePixel(x - c.left, y - c.top, c.fill)),
                ColourText(canvas.Pixel(x, y)))
          << "pixel " << x << "," << y;
  // The last colour used stays the context's background colour.
  EXPECT_EQ(Highlight(), GetBkColor(canvas.dc()));
}

INSTANTIATE_TEST_SUITE_P(DialogLook, SunkenFrame,
                         ::testing::Values(FrameCase{0, 0, true}, FrameCase{0, 0, false},
                                           FrameCase{3, 5, true}, FrameCase{4, 2, false}));

TEST(FillSolidRect, FillsRightAndBottomExclusive) {
  DibCanvas canvas(8, 8);
  ASSERT_TRUE(canvas.valid());
  FillSolidRect(canvas.dc(), 2, 3, 4, 2, Caption());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      ASSERT_EQ(ColourText(inside ? Caption() : Untouched), ColourText(canvas.Pixel(x, y)))
          << "pixel " << x << "," << y;
    }
  EXPECT_EQ(Caption(), GetBkColor(canvas.dc()));
}

// ---------------------------------------------------------------------------
// A top-level window (caption and border, so that its client area does not
// start at its window's corner) with static controls of given ids and client
// rectangles. Its WM_PAINT draws the progress bar and the frame of control
// 1012 and counts the paints in a counter kept in GWLP_USERDATA.
struct ControlSpec {
  int id;
  int x, y, width, height;
};

constexpr char PageClass[] = "QuenlatLookTestPage";

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc != nullptr) {
      DrawControlFrame(window, dc, 1012, true);
      DrawProgressBar(window, dc);
      auto* paints = reinterpret_cast<unsigned*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (paints != nullptr) ++*paints;
    }
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class TestPage {
 public:
  explicit TestPage(const std::vector<ControlSpec>& controls, bool visible = false) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PageProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = PageClass;
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    window_ = CreateWindowExA(0, PageClass, "page",
                              WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 40, 30, 420,
                              200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (const ControlSpec& c : controls) {
      CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, c.x, c.y, c.width, c.height,
                      window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                      GetModuleHandleA(nullptr), nullptr);
    }
  }
  ~TestPage() {
    if (ProgressWindow == window_) SetProgressWindow(nullptr);
    DestroyWindow(window_);
  }
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;

  HWND window() const { return window_; }
  std::string Text(int id) const {
    char text[300] = {};
    GetDlgItemTextA(window_, id, text, sizeof text);
    return text;
  }
  void SetText(int id, const char* text) const { SetDlgItemTextA(window_, id, text); }

 private:
  HWND window_ = nullptr;
};

TEST(DrawControlFrame, FramesTheControlInClientCoordinates) {
  TestPage page({{1012, 5, 7, 10, 10}});
  ASSERT_NE(nullptr, page.window());
  DibCanvas canvas(20, 20);
  ASSERT_TRUE(canvas.valid());
  DrawControlFrame(page.window(), canvas.dc(), 1012, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(ColourText(ExpectedFramePixel(x - 5, y - 7, true)),
                ColourText(canvas.Pixel(x, y)))
          << "pixel " << x << "," << y;
}

TEST(DrawControlFrame, DrawsNothingWithoutTheControl) {
  TestPage page({{1012, 5, 7, 10, 10}});
  DibCanvas canvas(20, 20);
  ASSERT_TRUE(canvas.valid());
  DrawControlFrame(page.window(), canvas.dc(), 1013, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Untouched, canvas.Pixel(x, y)) << x << "," << y;
}

// ---------------------------------------------------------------------------
// The progress bar. Each case gives the bar's size, the percent handed to
// SetProgressPercent, and what must come out, worked out by hand: the text,
// the block width b = H / 2, the number of blocks and the columns of the
// last one (blocks start at column 1, b wide, 2 apart).
struct BarCase {
  int width, height;
  uint32_t percent;
  const char* text;
  int blockWidth;
  int blocks;
  int lastFirst, lastLast;  // columns of the last block, inclusive
};

void PrintTo(const BarCase& c, std::ostream* out) {
  *out << c.width << " x " << c.height << " at " << c.percent << " %";
}

constexpr int BarX = 12, BarY = 30;  // the bar in the page's client area

class ProgressBar : public ::testing::TestWithParam<BarCase> {
 protected:
  void TearDown() override {
    SetProgressWindow(nullptr);
    ProgressPercent = 0;
  }
};

// The runs of the caption colour along a row of the canvas, as
// (first, last) columns relative to the bar.
std::vector<std::pair<int, int>> CaptionRuns(const DibCanvas& canvas, int y) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < canvas.width(); ++x) {
    if (canvas.Pixel(x, y) != Caption()) continue;
    if (!runs.empty() && runs.back().second == x - BarX - 1)
      runs.back().second = x - BarX;
    else
      runs.emplace_back(x - BarX, x - BarX);
  }
  return runs;
}

TEST_P(ProgressBar, DrawsBorderAndBlocks) {
  const BarCase& c = GetParam();
  TestPage page({{1008, 12, 4, 300, 16},
                 {1009, BarX, BarY, c.width, c.height},
                 {1010, 12, 60, 60, 16}});
  ASSERT_NE(nullptr, page.window());
  RECT client;
  ASSERT_TRUE(GetClientRect(page.window(), &client));
  DibCanvas canvas(client.right, client.bottom);
  ASSERT_TRUE(canvas.valid());

  SetProgressWindow(page.window());
  SetProgressPercent(c.percent);  // also draws into the window's own context
  EXPECT_EQ(std::min<uint32_t>(c.percent, 100), ProgressPercent);
  page.SetText(1010, "");
  DrawProgressBar(page.window(), canvas.dc());
  EXPECT_EQ(c.text, page.Text(1010));

  const int w = c.width, h = c.height;
  // Border: row 0 and column 0 shadow, up to one pixel short of the far
  // corners; column W - 1 and row H - 1 highlight, whole.
  for (int x = 0; x < w; ++x) {
    EXPECT_EQ(x < w - 1 ? Shadow() : Highlight(), canvas.Pixel(BarX + x, BarY)) << "top " << x;
    EXPECT_EQ(Highlight(), canvas.Pixel(BarX + x, BarY + h - 1)) << "bottom " << x;
  }
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(y < h - 1 ? Shadow() : Highlight(), canvas.Pixel(BarX, BarY + y)) << "left " << y;
    EXPECT_EQ(Highlight(), canvas.Pixel(BarX + w - 1, BarY + y)) << "right " << y;
  }
  // Rows 1 and H - 2 hold no blocks; rows 2 to H - 3 all show the same ones.
  for (int x = 1; x < w - 1; ++x) {
    EXPECT_EQ(Face(), canvas.Pixel(BarX + x, BarY + 1)) << "row 1, column " << x;
    EXPECT_EQ(Face(), canvas.Pixel(BarX + x, BarY + h - 2)) << "row H-2, column " << x;
  }
  const std::vector<std::pair<int, int>> runs = CaptionRuns(canvas, BarY + 2);
  for (int y = 3; y < h - 2; ++y)
    EXPECT_EQ(runs, CaptionRuns(canvas, BarY + y)) << "row " << y;
  // Between the blocks and behind the last one: the button face.
  for (int x = 1; x < w - 1; ++x) {
    bool inBlock = false;
    for (const auto& run : runs) inBlock |= x >= run.first && x <= run.second;
    if (!inBlock) {
      EXPECT_EQ(Face(), canvas.Pixel(BarX + x, BarY + h / 2)) << "column " << x;
    }
  }
  ASSERT_EQ(std::size_t(c.blocks), runs.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    EXPECT_EQ(c.blockWidth, runs[k].second - runs[k].first + 1) << "block " << k;
    if (k == 0) {
      EXPECT_EQ(1, runs[k].first);
    } else {
      EXPECT_EQ(runs[k - 1].second + 3, runs[k].first) << "gap before block " << k;
    }
  }
  EXPECT_EQ(c.lastFirst, runs.back().first);
  EXPECT_EQ(c.lastLast, runs.back().second);
  // Nothing outside the bar's rectangle.
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (x < BarX || x >= BarX + w || y < BarY || y >= BarY + h) {
        ASSERT_EQ(Untouched, canvas.Pixel(x, y)) << "outside, " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ProgressDisplay, ProgressBar,
    ::testing::Values(
        // 200 x 20, b = 10: blocks at 1-10, 13-22, 25-34, ...
        BarCase{200, 20, 0, "0%", 10, 1, 1, 10},
        BarCase{200, 20, 50, "50%", 10, 8, 85, 94},
        // 53 % of 200 is 106: the ninth block would end before 107, no less.
        BarCase{200, 20, 53, "53%", 10, 8, 85, 94},
        BarCase{200, 20, 54, "54%", 10, 9, 97, 106},
        BarCase{200, 20, 100, "100%", 10, 16, 181, 190},
        // 100 x 20: the fourth block ends before column 47; at 47 % it is
        // not drawn, at 48 % it is.
        BarCase{100, 20, 47, "47%", 10, 3, 25, 34},
        BarCase{100, 20, 48, "48%", 10, 4, 37, 46},
        BarCase{200, 20, 150, "100%", 10, 16, 181, 190},
        // 300 x 16, b = 8: blocks at 1-8, 11-18, ...
        BarCase{300, 16, 100, "100%", 8, 30, 291, 298},
        // An odd height, 15: b = 7, blocks at 1-7, 10-16, ..., 91-97.
        BarCase{100, 15, 100, "100%", 7, 11, 91, 97},
        // A bar too narrow for a second block.
        BarCase{10, 9, 100, "100%", 4, 1, 1, 4}));

// A bitmap of the bar's size cannot be had (30000 x 30000 at 32 bits is more
// than a 32-bit process can hold): the text is still set, nothing is drawn
// and nothing is left behind.
TEST(ProgressDisplay, BitmapThatCannotBeMadeDrawsNothing) {
  TestPage page({{1009, 0, 0, 30000, 30000}, {1010, 0, 0, 60, 16}});
  RECT bar;
  ASSERT_TRUE(GetWindowRect(GetDlgItem(page.window(), 1009), &bar));
  ASSERT_EQ(30000, bar.right - bar.left) << "the window manager cut the control";
  DibCanvas canvas(64, 64);
  ASSERT_TRUE(canvas.valid());
  ProgressPercent = 42;
  const unsigned before = CountGdiObjects();
  DrawProgressBar(page.window(), canvas.dc());
  EXPECT_EQ(before, CountGdiObjects());
  EXPECT_EQ("42%", page.Text(1010));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Untouched, canvas.Pixel(x, y)) << x << "," << y;
  ProgressPercent = 0;
}

// Without control 1009 there is no bar to draw; the text is still set.
TEST(ProgressDisplay, PageWithoutBarSetsOnlyTheText) {
  TestPage page({{1010, 0, 0, 60, 16}});
  DibCanvas canvas(32, 32);
  ASSERT_TRUE(canvas.valid());
  ProgressPercent = 7;
  DrawProgressBar(page.window(), canvas.dc());
  EXPECT_EQ("7%", page.Text(1010));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Untouched, canvas.Pixel(x, y)) << x << "," << y;
  ProgressPercent = 0;
}

// The page hands its display to the installing step and takes it back.
TEST(ProgressDisplay, HandsItsFunctionsToTheInstallingStep) {
  TestPage page({{1008, 12, 4, 300, 16}, {1009, 12, 30, 200, 20}, {1010, 12, 60, 60, 16}});
  SetProgressWindow(page.window());
  EXPECT_EQ(page.window(), ProgressWindow);
  ASSERT_EQ(&ShowCurrentFile, InstallProgress.showCurrentFile);
  ASSERT_NE(nullptr, InstallProgress.setProgressPercent);

  InstallProgress.setProgressPercent(150);
  EXPECT_EQ(100u, ProgressPercent);
  EXPECT_EQ("100%", page.Text(1010));
  InstallProgress.setProgressPercent(-5);
  EXPECT_EQ(0u, ProgressPercent);
  EXPECT_EQ("0%", page.Text(1010));
  InstallProgress.setProgressPercent(37);
  EXPECT_EQ("37%", page.Text(1010));
  InstallProgress.showCurrentFile("C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\ffff\\file.txt");
  EXPECT_EQ("C:\\aaaa\\bbbb\\cccc\\...\\file.txt", page.Text(1008));

  SetProgressWindow(nullptr);
  EXPECT_EQ(nullptr, ProgressWindow);
  EXPECT_EQ(nullptr, InstallProgress.showCurrentFile);
  EXPECT_EQ(nullptr, InstallProgress.setProgressPercent);
  ProgressPercent = 0;
}

struct CurrentFileCase {
  std::string path;
  std::string shown;
};

void PrintTo(const CurrentFileCase& c, std::ostream* out) { *out << c.path; }

class CurrentFile : public ::testing::TestWithParam<CurrentFileCase> {};

TEST_P(CurrentFile, ShowsThePathShortened) {
  TestPage page({{1008, 12, 4, 300, 16}});
  SetProgressWindow(page.window());
  ShowCurrentFile(GetParam().path.c_str());
  EXPECT_EQ(GetParam().shown, page.Text(1008));
  SetProgressWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressDisplay, CurrentFile,
    ::testing::Values(
        CurrentFileCase{"C:\\Program Files\\App\\a.exe", "C:\\Program Files\\App\\a.exe"},
        CurrentFileCase{"C:\\Setup\\Data\\Common\\Shared\\Library\\file.dll",
                        "C:\\Setup\\Data\\Common\\...\\file.dll"},
        // Longer than a path buffer: cut to 259 characters, then shortened.
        CurrentFileCase{"C:\\dir\\" + std::string(293, 'x'),
                        "C:\\...\\" + std::string(252, 'x')}));

TEST(ProgressDisplay, CurrentFileWithoutMemoryKeepsTheText) {
  TestPage page({{1008, 12, 4, 300, 16}});
  SetProgressWindow(page.window());
  page.SetText(1008, "before");
  FailNthAllocation(1);
  ShowCurrentFile("C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\ffff\\file.txt");
  FailNthAllocation(0);
  EXPECT_EQ("before", page.Text(1008));
  SetProgressWindow(nullptr);
}

// With no progress page the display does nothing (and takes no context of
// the whole screen).
TEST(ProgressDisplay, WithoutAPageNothingIsDrawn) {
  SetProgressWindow(nullptr);
  const unsigned before = CountGdiObjects();
  SetProgressPercent(60);
  EXPECT_EQ(60u, ProgressPercent);
  ShowCurrentFile("C:\\a.txt");
  EXPECT_EQ(before, CountGdiObjects());
  ProgressPercent = 0;
}

// ---------------------------------------------------------------------------
// Every GDI object taken while painting is given back: many paints into
// memory contexts, into the window's own context and through WM_PAINT leave
// the process's count as it was.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

TEST(GdiCount, PaintingLeavesNoObjectsBehind) {
  TestPage page({{1008, 12, 4, 300, 16},
                 {1009, BarX, BarY, 200, 20},
                 {1010, 12, 60, 60, 16},
                 {1012, 250, 30, 100, 80}},
                /*visible=*/true);
  ASSERT_NE(nullptr, page.window());
  unsigned paints = 0;
  SetWindowLongPtrA(page.window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&paints));
  PumpMessages();
  DibCanvas canvas(420, 200);
  ASSERT_TRUE(canvas.valid());
  SetProgressWindow(page.window());
  // One round first, so that anything made once and kept (system colour
  // brushes, the static controls' own) is counted before.
  DrawProgressBar(page.window(), canvas.dc());
  SetProgressPercent(1);
  PumpMessages();

  const unsigned before = CountGdiObjects();
  const RECT frame = {3, 3, 40, 40};
  for (int i = 0; i < 500; ++i) {
    ProgressPercent = uint32_t(i % 101);
    DrawProgressBar(page.window(), canvas.dc());
    DrawSunkenFrame(canvas.dc(), frame, (i & 1) != 0);
    DrawControlFrame(page.window(), canvas.dc(), 1012, (i & 1) != 0);
    SetProgressPercent(uint32_t(i % 101));  // the window's own context
  }
  EXPECT_EQ(before, CountGdiObjects()) << "after paints into contexts";

  // One real paint first as well: the system may make an object for the
  // window's first painting and keep it (seen now and then under Wine).
  InvalidateRect(page.window(), nullptr, TRUE);
  UpdateWindow(page.window());
  PumpMessages();
  const unsigned beforePaints = CountGdiObjects();
  paints = 0;
  for (int i = 0; i < 500; ++i) {
    ProgressPercent = uint32_t(i % 101);
    InvalidateRect(page.window(), nullptr, TRUE);
    UpdateWindow(page.window());
  }
  PumpMessages();
  EXPECT_EQ(500u, paints);
  // An object lost per paint would show as 500. In full parallel runs of the
  // Wine tests, which share one prefix, one more object now and then stays
  // with the process while the paints run (not seen when this test runs
  // alone): one or two are not counted against the painting.
  EXPECT_LE(CountGdiObjects(), beforePaints + 2) << "after WM_PAINT";
  SetWindowLongPtrA(page.window(), GWLP_USERDATA, 0);
  ProgressPercent = 0;
}

// ---------------------------------------------------------------------------
// The dialog brush and font.
class DialogObjects : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    DeleteDialogGdiObjects();
    Reset();
  }
  static void Reset() {
    DialogBrush = nullptr;
    DialogBrushOwned = 0;
    DialogFont = nullptr;
  }
};

TEST_F(DialogObjects, BrushOfTheButtonFaceIsOwnedAndDeleted) {
  CreateDialogBrush();
  ASSERT_NE(nullptr, DialogBrush);
  EXPECT_EQ(1u, DialogBrushOwned);
  LOGBRUSH description;
  ASSERT_EQ(int(sizeof description), GetObjectA(DialogBrush, sizeof description, &description));
  EXPECT_EQ(BS_SOLID, description.lbStyle);
  EXPECT_EQ(Face(), description.lbColor);
  HBRUSH brush = DialogBrush;
  DeleteDialogGdiObjects();
  EXPECT_EQ(0u, GetObjectType(brush));  // deleted
  EXPECT_EQ(brush, DialogBrush);         // the handle is not cleared
  Reset();
}

// A brush that is not owned (the stock one in the program) is never
// deleted; the font is. A brush of the test's own stands in for the stock
// brush, whose deletion Windows would ignore anyway.
TEST_F(DialogObjects, BrushNotOwnedIsKeptFontIsDeleted) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  LOGFONTA description = {};
  description.lfHeight = -11;
  std::strcpy(description.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirectA(&description);
  ASSERT_NE(nullptr, brush);
  ASSERT_NE(nullptr, font);
  DialogBrush = brush;
  DialogBrushOwned = 0;
  DialogFont = font;
  DeleteDialogGdiObjects();
  EXPECT_EQ(DWORD(OBJ_BRUSH), GetObjectType(brush));
  EXPECT_EQ(0u, GetObjectType(font));
  DeleteObject(brush);
  Reset();
}

// An in-memory DLGTEMPLATEEX with a font of a given face, size and weight,
// and static controls 100, 101 and 102.
class DialogTemplate {
 public:
  DialogTemplate(const wchar_t* face, WORD pointSize, WORD weight) {
    Word(1);       // dlgVer
    Word(0xFFFF);  // signature
    Dword(0);      // helpID
    Dword(0);      // exStyle
    Dword(DS_SETFONT | WS_POPUP | WS_CAPTION);
    Word(3);  // cDlgItems
    Word(0), Word(0), Word(200), Word(100);
    Word(0), Word(0), Word(0);  // no menu, the dialog class, no title
    Word(pointSize);
    Word(weight);
    Byte(0), Byte(DEFAULT_CHARSET);  // italic, charset
    Text(face);
    for (WORD id = 100; id < 103; ++id) {
      Align();
      Dword(0), Dword(0);  // helpID, exStyle
      Dword(WS_CHILD | WS_VISIBLE);
      Word(10), Word(WORD(10 + 12 * (id - 100))), Word(80), Word(10);
      Dword(id);
      Word(0xFFFF), Word(0x0082);  // STATIC
      Text(L"text");
      Word(0);  // no creation data
    }
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void Byte(BYTE value) { bytes_.push_back(value); }
  void Word(WORD value) { Byte(BYTE(value)), Byte(BYTE(value >> 8)); }
  void Dword(DWORD value) { Word(WORD(value)), Word(WORD(value >> 16)); }
  void Text(const wchar_t* text) {
    do Word(WORD(*text)); while (*text++ != L'\0');
  }
  void Align() {
    while (bytes_.size() % 4 != 0) Byte(0);
  }
  std::vector<BYTE> bytes_;
};

// Counts the WM_SETFONT messages that reach the dialog itself in the
// counter that DWLP_USER points to (DefDlgProc would not show them: its
// WM_GETFONT keeps answering with the template's font).
INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_SETFONT) {
    auto* count = reinterpret_cast<unsigned*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (count != nullptr) ++*count;
  }
  return FALSE;
}

HWND MakeDialog(const DialogTemplate& dialogTemplate) {
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate.get(), nullptr,
                                    RecordingDialogProc, 0);
}

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

LOGFONTA DescriptionOf(HFONT font) {
  LOGFONTA description = {};
  GetObjectA(font, sizeof description, &description);
  return description;
}

TEST_F(DialogObjects, FontOfTheFirstDialogAtNormalWeightForEveryDialog) {
  DialogTemplate boldTahoma(L"Tahoma", 8, FW_BOLD);
  DialogTemplate courier(L"Courier New", 12, FW_NORMAL);
  HWND first = MakeDialog(boldTahoma);
  HWND second = MakeDialog(courier);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  // A grandchild of the first dialog, with a font of its own.
  HFONT grandchildFont = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                     0, "Arial");
  HWND grandchild = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10,
                                    GetDlgItem(first, 100), nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, grandchild);
  SendMessageA(grandchild, WM_SETFONT, reinterpret_cast<WPARAM>(grandchildFont), FALSE);

  const LOGFONTA firstDescription = DescriptionOf(FontOf(first));
  ASSERT_EQ(FW_BOLD, firstDescription.lfWeight) << "the template's weight";
  unsigned fontMessages = 0;
  SetWindowLongPtrA(first, DWLP_USER, reinterpret_cast<LONG_PTR>(&fontMessages));

  ApplyDialogFont(first);
  ASSERT_NE(nullptr, DialogFont);
  const LOGFONTA made = DescriptionOf(DialogFont);
  EXPECT_EQ(FW_NORMAL, made.lfWeight);
  EXPECT_STREQ(firstDescription.lfFaceName, made.lfFaceName);
  EXPECT_EQ(firstDescription.lfHeight, made.lfHeight);
  EXPECT_EQ(firstDescription.lfCharSet, made.lfCharSet);
  for (int id = 100; id < 103; ++id) EXPECT_EQ(DialogFont, FontOf(GetDlgItem(first, id))) << id;
  EXPECT_EQ(0u, fontMessages) << "the dialog itself is not sent the font";
  EXPECT_EQ(grandchildFont, FontOf(grandchild)) << "a child's child keeps its font";

  const HFONT madeOnce = DialogFont;
  ApplyDialogFont(second);
  EXPECT_EQ(madeOnce, DialogFont) << "made once, never replaced";
  for (int id = 100; id < 103; ++id) EXPECT_EQ(DialogFont, FontOf(GetDlgItem(second, id))) << id;
  EXPECT_STREQ("Courier New", DescriptionOf(FontOf(second)).lfFaceName);

  DestroyWindow(second);
  DestroyWindow(first);
  DeleteObject(grandchildFont);
}

// A window without a font of its own makes no font: its children keep
// theirs, and the next dialog with a font makes it.
TEST_F(DialogObjects, WindowWithoutFontLeavesEverythingAsItWas) {
  TestPage fontless({{100, 0, 0, 10, 10}});
  HFONT own = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  HWND child = GetDlgItem(fontless.window(), 100);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
  ASSERT_EQ(nullptr, FontOf(fontless.window()));
  ApplyDialogFont(fontless.window());
  EXPECT_EQ(nullptr, DialogFont);
  EXPECT_EQ(own, FontOf(child));

  DialogTemplate tahoma(L"Tahoma", 8, FW_NORMAL);
  HWND dialog = MakeDialog(tahoma);
  ASSERT_NE(nullptr, dialog);
  ApplyDialogFont(dialog);
  EXPECT_NE(nullptr, DialogFont);
  ApplyDialogFont(fontless.window());
  EXPECT_EQ(DialogFont, FontOf(child));
  DestroyWindow(dialog);
}

}  // namespace
