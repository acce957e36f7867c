// The long jump that carries an abandoned decode out of its calls. The
// Windows builds use the compiler's own (a buffer of five words that the
// function setting it saves its frame, stack and return address into), so
// that the setup program needs no setjmp and longjmp of the C runtime DLL.
// The jump must leave a function called, directly or not, by the one that
// set the buffer, and that function must not have returned. The native build
// keeps the C library's, which AddressSanitizer follows (it clears the stack
// poisoning of the frames a long jump leaves).
#pragma once

#if defined(_WIN32)

using JumpBuffer = void* [5];
// 0 when the buffer is set; 1 when the jump came back to it.
#define SET_JUMP(buffer) __builtin_setjmp(buffer)
#define LONG_JUMP(buffer) __builtin_longjmp(buffer, 1)

#else

#include <csetjmp>

using JumpBuffer = std::jmp_buf;
#define SET_JUMP(buffer) setjmp(buffer)
#define LONG_JUMP(buffer) std::longjmp(buffer, 1)

#endif
