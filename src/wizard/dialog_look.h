// The look that all dialogs of the wizard share: the button-face colour as
// background (DialogBrush), one font of normal weight made from the frame's
// own font (DialogFont), and one-pixel sunken frames drawn by the program.
#pragma once

#include <windows.h>

// The background brush of all dialogs, from CreateDialogBrush.
extern HBRUSH DialogBrush;
// 1 when DialogBrush was made here and is deleted at the end; 0 while it is
// the stock light-grey brush, which is never deleted.
extern DWORD DialogBrushOwned;
// The controls' font; null until a dialog with a font of its own came to
// ApplyDialogFont, and for good when none can be made.
extern HFONT DialogFont;

// DialogBrush := a solid brush of the button-face colour, or the stock
// light-grey brush when none can be made. Called once at start-up.
void CreateDialogBrush();

// Deletes DialogBrush when it is owned and DialogFont when it exists; the
// handles keep their values. Called once, last, at the end of the run.
void DeleteDialogGdiObjects();

// Makes DialogFont from the dialog's own font at normal weight when it does
// not exist yet, then sets it on each direct child of the dialog (not on the
// dialog itself, nor on the children's children). Without DialogFont the
// dialog keeps its fonts.
void ApplyDialogFont(HWND dialog);

// Fills x, y, width, height (right and bottom exclusive) with colour, which
// stays the context's background colour afterwards.
void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF colour);

// A one-pixel sunken frame on the edge of rect (right and bottom exclusive):
// top and left in the button-shadow colour, each one pixel short of the far
// corner; bottom and right in the button-highlight colour, whole. With fill
// the inside is painted in the button-face colour first. The system colours
// are read at every call.
void DrawSunkenFrame(HDC dc, const RECT& rect, bool fill);

// DrawSunkenFrame on the window rectangle of the dialog's control id, in the
// dialog's client coordinates; nothing when the control does not exist.
void DrawControlFrame(HWND dialog, HDC dc, int id, bool fill);
