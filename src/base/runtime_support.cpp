// The few pieces of the C++ runtime that the program part uses, kept to the
// program's own heap (base/memory.h: kernel32's process heap on Windows) so
// that the setup program links none of libstdc++'s allocation and exception
// support (which would bring the unwinder and a thread runtime, and with
// them imports that Windows 98 and NT 4.0 lack) and imports nothing from the
// C runtime DLL. Linked only into the setup program; the test executables
// keep the standard ones.
#include <new>

#include "base/memory.h"

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return HeapBlock(size != 0 ? size : 1, false);
}

void operator delete(void* block) noexcept { FreeBlock(block); }

void operator delete(void* block, std::size_t) noexcept { FreeBlock(block); }

// The tag of new (std::nothrow). libstdc++ defines it beside the new-handler
// (new_handler.o), whose pointer would be the program's only initialised
// writable data outside its own: a section of 512 bytes in the file. (Should
// anything pull new_handler.o in again, the link fails on this name twice.)
const std::nothrow_t std::nothrow{};
