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

option(SETUP_WINDOWS "Cross-build the Windows tree and run its tests under Wine" ON)
if(SETUP_WINDOWS)
  # The product: the genuine 32-bit build.
  set(windows_trees win32)
  set(toolchain_win32 ${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-i686.cmake)
  set(toolchain_win64 ${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-x86_64.cmake)
  # Wine runs 32-bit programs only where the machine can execute 32-bit x86
  # code; elsewhere the Wine tests run an x86_64 build of the same sources.
  execute_process(COMMAND /usr/lib/wine/wine --version
                  RESULT_VARIABLE wine32_result OUTPUT_QUIET ERROR_QUIET)
  if(wine32_result EQUAL 0)
    set(SETUP_WINE_ARCH win32)
  else()
    set(SETUP_WINE_ARCH win64)
    list(APPEND windows_trees win64)
  endif()
  message(STATUS "Wine tests run the ${SETUP_WINE_ARCH} build")
  foreach(tree IN LISTS windows_trees)
    ExternalProject_Add(${tree}
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/${tree}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain_${tree}}
                 -DCMAKE_BUILD_TYPE=Release
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      USES_TERMINAL_BUILD ON)
  endforeach()
  add_subdirectory(tests/wine)
endif()
add_subdirectory(tools)
