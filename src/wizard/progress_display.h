// The progress page's display of the file being installed and of the share
// done: the path in control 1008, a bar of blocks over the rectangle of
// control 1009 and the percentage in control 1010.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr int CurrentFileControl = 1008;
constexpr int ProgressBarControl = 1009;
constexpr int ProgressTextControl = 1010;
// The length that ShowCurrentFile shortens a path to.
constexpr std::size_t CurrentFileLimit = 30;

extern HWND ProgressWindow;        // the progress page; null while none
extern uint32_t ProgressPercent;   // 0 to 100

// Names the page to draw into. A page hands ShowCurrentFile and
// SetProgressPercent to the installing step (InstallProgress); null takes
// them back, so the step shows nothing.
void SetProgressWindow(HWND page);

// ProgressPercent := percent, at most 100; then the bar is redrawn at once
// into ProgressWindow's own device context.
void SetProgressPercent(uint32_t percent);

// Sets the percentage text of the page and draws the bar into dc, or into
// the page's own device context when dc is null. The bar is drawn off screen
// and copied in one piece; when a context, bitmap or brush cannot be had it
// is not drawn this time. Nothing is drawn for a null page, nor when the
// page has no control 1009 of a width and a height.
void DrawProgressBar(HWND page, HDC dc);

// Shows path, shortened to CurrentFileLimit, in control 1008 of
// ProgressWindow; without memory for the copy the control keeps its text.
void ShowCurrentFile(const char* path);
