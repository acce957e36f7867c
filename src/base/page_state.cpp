#include "base/page_state.h"

int32_t PageResult;
