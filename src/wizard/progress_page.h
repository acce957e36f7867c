// The progress page: installs the file list one file per timer tick and
// then runs the finishing step, which leads on to the finish page.
#pragma once

// The close command of the main window or of the frame while the progress
// page extracts files: it is handed to the page as its Cancel, so the user
// is asked before the installation stops (with a start page set the frame
// ends the page at once, as Cancel does there). False, and nothing done,
// while no files are being extracted; the caller then closes as usual.
bool CloseAsProgressCancel();
