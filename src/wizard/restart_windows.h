// Restarting Windows from the finish page, when a file waits to be replaced
// at the next start.
#pragma once

// Asks the system to restart (ExitWindowsEx with EWX_REBOOT, without
// EWX_FORCE, so other programs may hold it up or refuse it). On the NT
// family the process token's shutdown privilege is enabled first; when the
// token cannot be opened nothing more happens. The results of the privilege
// lookup and adjustment and of the restart request are not looked at: the
// program runs on until the system ends it.
void RestartWindows();
