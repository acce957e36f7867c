# The native Linux tree: the portable code with its tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a cross build of the
# Windows tree whose test executables run under Wine, all in one CTest run.
include(ExternalProject)
enable_testing()

option(SETUP_SANITIZE "Build native code with ASan and UBSan" ON)
# Declared before the tests, whose recipe tests need the release tool.
option(SETUP_RELEASE_TOOLS "Build the release mksetup in build/release" ON)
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
# Every gtest_discover_tests call (DISCOVERY_TIMEOUT 60 on each; CMake 3.25
# has no setting for all) gives the listing of a test program 60 s
# instead of the default 5: on a loaded machine (a parallel first build) a
# sanitizer build may take longer than 5 s to start, and the build fails.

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
    USES_TERMINAL_BUILD ON
    STEP_TARGETS configure)
  # The main job's driver alone out of the test tree (scripts/main-job.sh),
  # without the test executables.
  add_custom_target(win32-tour
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/win32-tests --target wizard_tour
    USES_TERMINAL)
  add_dependencies(win32-tour win32-tests-configure)
  add_subdirectory(tests/wine)
endif()
add_subdirectory(tools)

# The building tool for the people who make setups, optimised and without
# the sanitizers of this tree (which are the tests'): the same sources in a
# tree of its own, build/release, so that the options of neither tree reach
# the other. Assertions stay in (no NDEBUG); the tool is stripped.
if(SETUP_RELEASE_TOOLS)
  ExternalProject_Add(release
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/release
    CMAKE_ARGS -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2
               -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_EXE_LINKER_FLAGS=-s
               -DSETUP_SANITIZE=OFF -DSETUP_WINDOWS=OFF -DSETUP_RELEASE_TOOLS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target mksetup
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  # What a setup author needs: the program part (build/win32) and the
  # release building tool (scripts/build.sh).
  if(SETUP_WINDOWS)
    add_custom_target(setup-tools DEPENDS win32 release)
  endif()
endif()
