// The finish page: the outcome of the installation, and what the user may
// choose at its end.
#pragma once

#include <cstdint>

#include "base/nonzero_start.h"

// The finish page's run-program check box: 1 until the user clears it, so
// a box that is never shown leaves the start of the installed program on.
// Read after the wizard (StartProgramAfterInstallation).
extern NonZeroStart<int32_t, 1> RunProgramChecked;

// Finish page controls (template 6) besides the texts 1000 to 1003.
enum FinishControl : int {
  FinishDocumentButton = 1014,  // opens the installed document, caption (5,5)
  FinishRunProgramBox = 1015,   // starts the installed program afterwards, caption (5,6)
};
