/*
 * Hello Example 1.0 - the program that the example setup installs.
 *
 * A tiny Windows GUI program: one window that greets the user and shows
 * the folder it runs from. Close it with the close box, Esc or Enter.
 *
 * Build:  i686-w64-mingw32-gcc -Os -s -mwindows -o hello.exe hello.c
 */
#include <windows.h>

static const char ClassName[] = "HelloExampleWindow";
/* Filled once by FindProgramFolder before the window exists and read by every Paint: the running
   program's folder without its final backslash, or "(unknown)". */
static char ProgramFolder[MAX_PATH];

static void FindProgramFolder(void)
{
    char *slash;
    DWORD n = GetModuleFileNameA(NULL, ProgramFolder, MAX_PATH);
    /* A result of 0 means the call failed, and a result of MAX_PATH means the path was cut short,
       so neither is a usable path. */
    if (n == 0 || n >= MAX_PATH) {
        lstrcpyA(ProgramFolder, "(unknown)");
        return;
    }
    /* Walks back from the terminator to the last backslash and ends the string there, so
       "C:\Apps\Hello\hello.exe" becomes "C:\Apps\Hello"; with no backslash the walk stops at the
       start and the string becomes empty. */
    slash = ProgramFolder + lstrlenA(ProgramFolder);
    while (slash > ProgramFolder && *slash != '\\')
        --slash;
    *slash = '\0';
}

static void Paint(HWND window)
{
    PAINTSTRUCT ps;
    RECT client, line;
    HDC dc = BeginPaint(window, &ps);
    HFONT big, old;

    GetClientRect(window, &client);
    SetBkMode(dc, TRANSPARENT);

    /* A negative height asks for a character height of 28 pixels; if the font cannot be made, the
       stock GUI font is used instead. */
    big = CreateFontA(-28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, "Arial");
    /* The previous font is kept so that it can be put back before the bold font is deleted. */
    old = (HFONT)SelectObject(dc, big ? (HGDIOBJ)big : GetStockObject(DEFAULT_GUI_FONT));
    line = client;
    /* The greeting fills the upper half, aligned to its bottom, so it sits just above the middle. */
    line.bottom = client.bottom / 2;
    SetTextColor(dc, RGB(0, 64, 160));
    DrawTextA(dc, "Hello, world!", -1, &line, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);

    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    line.top = client.bottom / 2 + 8;
    line.bottom = client.bottom;
    /* DrawTextA returns the height it drew, so adding it moves the top below "Installed in:",
       where the folder line goes. */
    line.top += DrawTextA(dc, "Hello Example 1.0 by Example Ltd\n\nInstalled in:", -1,
                          &line, DT_CENTER | DT_NOPREFIX);
    line.left += 8;
    line.right -= 8;
    /* DT_PATH_ELLIPSIS shortens a long folder in its middle to fit the width, which is narrowed by
       8 pixels on each side. */
    DrawTextA(dc, ProgramFolder, -1, &line,
              DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_PATH_ELLIPSIS);

    SelectObject(dc, old);
    if (big)
        DeleteObject(big);
    EndPaint(window, &ps);
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_SIZE:
        /* All text is centred on the client size, so the whole area is redrawn after a resize. */
        InvalidateRect(window, NULL, TRUE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE || wParam == VK_RETURN)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSA wc;
    HWND window;
    MSG msg;

    (void)previous;
    (void)commandLine;
    FindProgramFolder();

    ZeroMemory(&wc, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(NULL, (LPCSTR)IDI_APPLICATION);
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    /* By Win32 convention a system colour index plus one can stand in for a brush. */
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = ClassName;
    if (!RegisterClassA(&wc))
        return 1;

    window = CreateWindowExA(0, ClassName, "Hello Example",
                             WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             420, 240, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    /* GetMessageA returns 0 on WM_QUIT and -1 on error, and both end the loop; after WM_QUIT,
       wParam is the 0 passed to PostQuitMessage. */
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
