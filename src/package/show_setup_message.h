// Message boxes of the setup: captioned with string (6, 0), owned by the
// frame dialog when it exists, else by the main window.
#pragma once

// The MessageBoxA flags the portable parts pass (the Windows values).
constexpr unsigned MessageIconInformation = 0x40;  // MB_ICONINFORMATION

// Shows text with the given MessageBoxA type flags; returns the button
// pressed (IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE).
int ShowSetupMessage(const char* text, unsigned type);
