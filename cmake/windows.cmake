# The 32-bit Windows tree: the setup program, its libraries and the Windows
# test executables that run under Wine.
add_compile_options(-Wall -Wextra -O2)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)
# Fully static executables: Wine finds no MinGW runtime DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

set(SETUP_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SETUP_GTEST_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)

add_subdirectory(src)
add_subdirectory(tests/support)
add_subdirectory(tests/windows)
