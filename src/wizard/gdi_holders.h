// Small owners of device contexts and GDI objects: each gives back what it
// holds when it goes out of scope, so every path of a painting routine
// releases the same things. Declared in the order they are taken, they are
// released in the right order too: an object selected into a context is
// selected out before it is deleted, and deleted before the context.
#pragma once

#include <windows.h>

// A window's device context from GetDC, released with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) /* result not looked at */ ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory device context from CreateCompatibleDC, deleted with DeleteDC.
class MemoryDc {
 public:
  explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDc() {
    if (dc_ != nullptr) /* result not looked at */ DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A brush, pen, bitmap or font that the holder deletes with DeleteObject.
template <class Handle>
class OwnedGdiObject {
 public:
  explicit OwnedGdiObject(Handle object) : object_(object) {}
  ~OwnedGdiObject() {
    if (object_ != nullptr) /* result not looked at */ DeleteObject(object_);
  }
  OwnedGdiObject(const OwnedGdiObject&) = delete;
  OwnedGdiObject& operator=(const OwnedGdiObject&) = delete;
  Handle get() const { return object_; }

 private:
  Handle object_;
};

// Selects an object into a context and the previous one back at the end.
// A failed selection (null previous object) leaves nothing to undo.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object)
                                                              : nullptr) {}
  ~ScopedSelectObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR)
      /* result not looked at */ SelectObject(dc_, previous_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
  bool selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
