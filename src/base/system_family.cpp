#include "base/system_family.h"

int32_t IsNtFamily;
int32_t SystemMajorVersion;
