// The directory page (page 2): where InstallDir takes its final value and
// the space and access check runs.
#pragma once

#include <cstdint>

// The result of the last space and access check made on the page:
// ErrorNone (also after "not enough space" answered with Yes), ErrorAccess
// or ErrorNoSpace.
extern int32_t SpaceCheckResult;
