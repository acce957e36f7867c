#include "wizard/dialog_look.h"

HBRUSH DialogBrush;
DWORD DialogBrushOwned;
HFONT DialogFont;

void CreateDialogBrush() {
  DialogBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  if (DialogBrush != nullptr) {
    DialogBrushOwned = 1;
    return;
  }
  DialogBrush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void DeleteDialogGdiObjects() {
  if (DialogBrushOwned) /* result not looked at */ DeleteObject(DialogBrush);
  if (DialogFont != nullptr) /* result not looked at */ DeleteObject(DialogFont);
}

namespace {

// A font of normal weight made from the dialog's own; null when the dialog
// has none or its description cannot be read or the font cannot be made.
HFONT MakeNormalWeightFont(HWND dialog) {
  HFONT own = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  if (own == nullptr) return nullptr;
  LOGFONTA description;
  if (GetObjectA(own, sizeof description, &description) != sizeof description)
    return nullptr;
  description.lfWeight = FW_NORMAL;
  return CreateFontIndirectA(&description);
}

}  // namespace

void ApplyDialogFont(HWND dialog) {
  if (DialogFont == nullptr) DialogFont = MakeNormalWeightFont(dialog);
  if (DialogFont == nullptr) return;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont),
                 MAKELPARAM(FALSE, 0));
  }
}

void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  const RECT rect = {x, y, x + width, y + height};
  /* result not looked at */ SetBkColor(dc, colour);
  /* result not looked at */ ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
}

void DrawSunkenFrame(HDC dc, const RECT& rect, bool fill) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (fill) {
    FillSolidRect(dc, rect.left + 1, rect.top + 1, width - 2, height - 2,
                  GetSysColor(COLOR_BTNFACE));
  }
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  FillSolidRect(dc, rect.left, rect.top, width - 1, 1, shadow);
  FillSolidRect(dc, rect.left, rect.top, 1, height - 1, shadow);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  FillSolidRect(dc, rect.left, rect.bottom - 1, width, 1, highlight);
  FillSolidRect(dc, rect.right - 1, rect.top, 1, height, highlight);
}

void DrawControlFrame(HWND dialog, HDC dc, int id, bool fill) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  RECT rect;
  if (!GetWindowRect(control, &rect)) return;
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  /* result not looked at */ ScreenToClient(dialog, &corners[0]);
  /* result not looked at */ ScreenToClient(dialog, &corners[1]);
  const RECT client = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  DrawSunkenFrame(dc, client, fill);
}
