#include "wizard/progress_display.h"

#include "base/memory.h"
#include "base/paths.h"
#include "install/progress_report.h"
#include "wizard/dialog_look.h"
#include "wizard/gdi_holders.h"
#include "wizard/shorten_path.h"

HWND ProgressWindow;
uint32_t ProgressPercent;

namespace {

// The installing step reports a signed share; below 0 counts as nothing.
void ReportPercent(int percent) {
  SetProgressPercent(percent < 0 ? 0 : static_cast<uint32_t>(percent));
}

// Control 1009's window rectangle: its top-left corner in the page's client
// coordinates, its width and height. False without the control.
bool BarGeometry(HWND page, POINT* origin, int* width, int* height) {
  HWND bar = GetDlgItem(page, ProgressBarControl);
  RECT rect;
  if (bar == nullptr || !GetWindowRect(bar, &rect)) return false;
  origin->x = rect.left;
  origin->y = rect.top;
  if (!ScreenToClient(page, origin)) return false;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return true;
}

// The bar's border and blocks into a bitmap of width x height selected into
// dc. False when the blocks' brush cannot be made.
bool PaintBar(HDC dc, int width, int height) {
  FillSolidRect(dc, 0, 0, width, height, GetSysColor(COLOR_BTNFACE));
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  FillSolidRect(dc, 0, 0, width, 1, shadow);
  FillSolidRect(dc, 0, 0, 1, height, shadow);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  FillSolidRect(dc, width - 1, 0, 1, height, highlight);
  FillSolidRect(dc, 0, height - 1, width, 1, highlight);

  OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION)));
  if (brush.get() == nullptr) return false;
  // Blocks b wide with 2-pixel gaps from column 1; the first always, each
  // further one while its right edge stays below the width and below the
  // share done. Width and percent are small enough for 32 bits: the
  // percent is at most 100.
  const uint32_t block = uint32_t(height) / 2;
  const uint32_t done =
      (ProgressPercent > 100 ? 100 : ProgressPercent) * uint32_t(width) / 100;
  uint32_t left = 1;
  do {
    const RECT rect = {LONG(left), 2, LONG(left + block), height - 2};
    /* result not looked at */ FillRect(dc, &rect, brush.get());
    left += block + 2;
  } while (left + block < uint32_t(width) && left + block < done);
  return true;
}

// The percentage text and the bar, drawn off screen and copied in one piece.
void DrawProgressInto(HWND page, HDC dc) {
  // "%u%%" of any 32-bit value takes at most 12 bytes with the terminator.
  char text[16];
  wsprintfA(text, "%u%%", static_cast<unsigned>(ProgressPercent));
  /* result not looked at */ SetDlgItemTextA(page, ProgressTextControl, text);

  POINT origin;
  int width, height;
  if (!BarGeometry(page, &origin, &width, &height) || width <= 0 || height <= 0) return;

  MemoryDc memory(dc);
  OwnedGdiObject<HBITMAP> bitmap(memory.get() != nullptr
                                     ? CreateCompatibleBitmap(dc, width, height)
                                     : nullptr);
  ScopedSelectObject selection(memory.get(), bitmap.get());
  if (!selection.selected()) return;
  if (!PaintBar(memory.get(), width, height)) return;
  /* result not looked at */ BitBlt(dc, origin.x, origin.y, width, height, memory.get(),
                                    0, 0, SRCCOPY);
}

}  // namespace

void SetProgressWindow(HWND page) {
  ProgressWindow = page;
  if (page != nullptr) {
    InstallProgress.showCurrentFile = ShowCurrentFile;
    InstallProgress.setProgressPercent = ReportPercent;
  } else {
    InstallProgress.showCurrentFile = nullptr;
    InstallProgress.setProgressPercent = nullptr;
  }
}

void SetProgressPercent(uint32_t percent) {
  ProgressPercent = percent > 100 ? 100 : percent;
  DrawProgressBar(ProgressWindow, nullptr);
}

void DrawProgressBar(HWND page, HDC dc) {
  if (page == nullptr) return;  // GetDC would give the whole screen's
  if (dc != nullptr) {
    DrawProgressInto(page, dc);
    return;
  }
  WindowDc own(page);
  if (own.get() != nullptr) DrawProgressInto(page, own.get());
}

void ShowCurrentFile(const char* path) {
  if (ProgressWindow == nullptr) return;
  char* copy;
  if (!AllocMemory(PathBufferSize, copy)) return;
  CopyPath(copy, path);
  ShortenPath(copy, CurrentFileLimit);
  /* result not looked at */ SetDlgItemTextA(ProgressWindow, CurrentFileControl, copy);
  FreeAndClear(copy);
}
