// Whether the whole file list can be installed into InstallDir: no existing
// destination that will be overwritten stays read-only (judged by its
// attributes, as the check has always done; the installing step still
// reports a file that cannot be written), and the drive has room for what
// the installation adds.
#pragma once

#include <cstdint>

// Set at the start of every check, and to 1 when an existing destination
// was read-only (it is made writable for the test and made read-only again).
extern int32_t ReadOnlyMet;

// ErrorNone, ErrorAccess (MessageArgument holds the path that cannot be
// made writable, or the destination that would not fit its buffer) or
// ErrorNoSpace. Creates no file and leaves every attribute as it found it;
// an existing font's InstallAndLog becomes InstallOnly for the rest of the
// run (it was there before and is not the installation's to remove).
int CheckSpaceAndAccess();
