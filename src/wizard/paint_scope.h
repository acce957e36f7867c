// Owners for a window's painting and for a picture's palette: each gives
// back what it took when it goes out of scope (see gdi_holders.h for device
// contexts and GDI objects).
#pragma once

#include <windows.h>

// BeginPaint of a window, ended with EndPaint on every path, also when
// BeginPaint gives no device context.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { /* result not looked at */ EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const RECT& update() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

// Selects a palette as the foreground palette and realises it; at the end
// the previous palette is selected back as a background palette. A null
// palette selects nothing.
class SelectedPalette {
 public:
  SelectedPalette(HDC dc, HPALETTE palette)
      : dc_(dc), previous_(palette != nullptr ? SelectPalette(dc, palette, FALSE) : nullptr) {
    if (previous_ != nullptr) /* result not looked at */ RealizePalette(dc);
  }
  ~SelectedPalette() {
    if (previous_ != nullptr) /* result not looked at */ SelectPalette(dc_, previous_, TRUE);
  }
  SelectedPalette(const SelectedPalette&) = delete;
  SelectedPalette& operator=(const SelectedPalette&) = delete;

 private:
  HDC dc_;
  HPALETTE previous_;
};
