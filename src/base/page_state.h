// The page loop's result, which other parts set to end a page.
#pragma once

#include <cstdint>

enum PageResultValue : int32_t {
  PageRunning = 0,
  PageNext = 1,
  PageCancel = 2,  // also Finish
  PageBack = 1007,
};

extern int32_t PageResult;
