# Cross build for 64-bit Windows: the Wine tests on machines that cannot run
# 32-bit x86 code (docs/testing.md).
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
