# The native Linux tree: the portable code with its tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a cross build of the
# Windows tree whose test executables run under Wine, all in one CTest run.
include(ExternalProject)
enable_testing()

option(SETUP_SANITIZE "Build native code with ASan and UBSan" ON)
add_compile_options(-Wall -Wextra -g)
if(SETUP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Coverage for the decoder's fuzz target.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

set(SETUP_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SETUP_GTEST_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

add_subdirectory(src)
add_subdirectory(tests/native)
if(SETUP_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_subdirectory(tests/fuzz)
endif()

option(SETUP_WINDOWS "Cross-build the Windows trees and run their tests under Wine" ON)
if(SETUP_WINDOWS)
  # Wine runs the genuine 32-bit build. On machines that cannot execute
  # 32-bit x86 code, scripts/install-deps.sh registers QEMU's user-mode
  # emulator for it (docs/testing.md).
  execute_process(COMMAND /usr/lib/wine/wine --version
                  RESULT_VARIABLE wine32_result OUTPUT_QUIET ERROR_QUIET)
  if(NOT wine32_result EQUAL 0)
    message(FATAL_ERROR "32-bit Wine does not start (/usr/lib/wine/wine); "
                        "run scripts/install-deps.sh")
  endif()
  set(toolchain ${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-i686.cmake)
  # win32: the product, built without a thread runtime; win32-tests: the
  # same sources with the Windows test executables.
  ExternalProject_Add(win32
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win32
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DMINGW_THREADS=win32
               -DSETUP_PRODUCT_ONLY=ON -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  ExternalProject_Add(win32-tests
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win32-tests
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DMINGW_THREADS=posix
               -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  add_subdirectory(tests/wine)
endif()
add_subdirectory(tools)
