// The few pieces of the C++ runtime that the program part uses, kept to the
// C heap so that the setup program links none of libstdc++'s allocation and
// exception support (which would bring the unwinder and a thread runtime,
// and with them imports that Windows 98 and NT 4.0 lack). Linked only into
// the setup program; the test executables keep the standard ones.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

// Called only through a damaged object; nothing sensible can follow.
extern "C" void __cxa_pure_virtual() { std::abort(); }
