# The 32-bit Windows trees. The product tree (SETUP_PRODUCT_ONLY) builds the
# setup program with the compilers without a thread runtime; the test tree
# builds the same sources again with the test executables that run under
# Wine.
option(SETUP_PRODUCT_ONLY "Build only the setup program" OFF)
add_compile_options(-Wall -Wextra)
if(SETUP_PRODUCT_ONLY)
  # The program part is built for size (docs/performance.md): -Oz, without a
  # frame pointer, without inlining a function only because it has one
  # caller (which makes this program larger), optimised as a whole at link
  # time. The link takes the same options: it would otherwise optimise with
  # the build type's -O3. Code for the 486 instruction set: the compiler's
  # default (the Pentium Pro's) has cmov and fcomi, which the 486, Pentium,
  # Pentium MMX and K6 that run Windows 98 and NT 4.0 lack. The stack kept
  # at Windows' own 4-byte alignment (486 code has nothing that wants more).
  set(size_options -Oz -fomit-frame-pointer -fno-inline-functions-called-once
      -march=i486 -mtune=generic -mpreferred-stack-boundary=2)
  # Arguments pushed for each call rather than stored into space reserved
  # once per function: with the many stdcall calls of a Windows program the
  # code is 5 KB smaller. GCC reserves that space whenever it may probe the
  # stack, so no probes: these checks keep every frame well below the 4 KB
  # guard page that Windows grows the stack by (GCC itself probes only frames
  # of 4000 bytes and more) and forbid variable-sized ones.
  list(APPEND size_options -mno-accumulate-outgoing-args -mno-stack-arg-probe
       -Werror=frame-larger-than=3072 -Werror=vla -Werror=alloca)
  add_compile_options(${size_options})
  add_link_options(${size_options})
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
else()
  add_compile_options(-O2)
endif()
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
if(SETUP_PRODUCT_ONLY)
  # Windows 98 and NT 4.0 are the oldest targets: the headers declare
  # nothing newer (the import test checks the program part itself).
  add_compile_definitions(_WIN32_WINNT=0x0400 WINVER=0x0400 _WIN32_WINDOWS=0x0410)
else()
  add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501)
endif()
# Fully static executables: Wine finds no MinGW runtime DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(src)
if(NOT SETUP_PRODUCT_ONLY)
  set(SETUP_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SETUP_GTEST_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
  add_subdirectory(tests/support)
  add_subdirectory(tests/windows)
endif()
