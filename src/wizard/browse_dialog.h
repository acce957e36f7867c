// The directory browser of the directory page: the system's old-style
// save-file dialog, dressed with dialog template 7 and steered by a hook.
// The file name the dialog would return is not used; control 101 shows the
// current directory as the user moves through the directory list, and OK
// takes whatever that control holds.
#pragma once

#include <windows.h>

#include <cstdint>

// Controls of template 7 that the hook addresses (OK and Cancel are IDOK
// and IDCANCEL).
constexpr int BrowseDirectoryControl = 101;  // the directory text
constexpr int BrowseDirectoryLabel = 1009;   // its label, (6,2)
constexpr int BrowseDriveLabel = 1091;       // the drive list's label, (6,3)

// Strings of the browser: (6,1) title, (6,2) and (6,3) the labels; (7,4) OK
// and (7,5) Cancel.
constexpr int BrowseTitleString = 1;
constexpr int BrowseDirectoryLabelString = 2;
constexpr int BrowseDriveLabelString = 3;
constexpr int BrowseOkString = 4;
constexpr int BrowseCancelString = 5;

// A 260-byte buffer that lives for one browse (null otherwise): the
// directory the caller gave, then the directory shown in control 101.
extern char* BrowseDirectory;
// Set by the hook once it has initialised the dialog; cleared before each
// browse. Selection changes are shown only while it is set.
extern uint32_t BrowseInitialized;
// The registered message "commdlg_LBSelChangedNotify", by which the common
// dialog reports a selection change in one of its lists; 0 until the first
// browse registers it.
extern UINT SelChangeMessage;

// Shows the browser over owner, starting at directory (a 260-byte buffer).
// Non-zero when the user confirmed a directory, which is then copied into
// directory; 0 (directory unchanged) on cancel or when it cannot be shown.
int BrowseForDirectory(HWND owner, char* directory);

// The common dialog's hook. WM_INITDIALOG: the dialog font, control 101 =
// BrowseDirectory, the texts, and the dialog centred on its parent (or the
// screen) but never above or left of the screen's origin; returns TRUE. A
// selection change after that: BrowseDirectory = the current directory,
// shown in 101. OK: BrowseDirectory = 101's text and, when that is not
// empty, IDABORT posted, on which the dialog ends with success. Every
// other message, and these too, are left to the common dialog as well (0).
UINT_PTR CALLBACK BrowseHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
