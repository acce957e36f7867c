// The messages of a setup: the question boxes, notices and error texts
// that the setup program takes from string groups 5 and 6. A message that
// is missing or empty is shown as an empty box (an empty Yes/No question)
// or an empty error text, so each one that the setup can show must be
// given. What shows a message decides whether this setup can show it: the
// directory page's Next, the Cancel questions of the whole wizard, the
// installation's files, the finish page, the continuation volumes.
#pragma once

#include "mksetup/setup_script.h"

// Refuses, in one message that names them all, a setup in which a message
// that it can show is missing or empty. volumesWritten: the build writes
// continuation volumes, so the setup may ask for the next disk. Throws
// BuildError.
void CheckShownMessages(const SetupScript& script, bool volumesWritten);
