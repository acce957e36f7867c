// An entry of the running executable's own import address table pointed at
// another function while an object lives: a test puts a recorder between
// the code it links in and a real Windows function, and the recorder calls
// the function it replaced (Original()). Calls that Windows's own DLLs make
// are not touched.
#pragma once

namespace testsupport {

class ScopedImportPatch {
 public:
  // Patches the executable's import of function (by name) from dll (for
  // example "kernel32.dll", letters in any case). Active() is false when
  // the executable does not import it so.
  ScopedImportPatch(const char* dll, const char* function, void* replacement);
  ~ScopedImportPatch();
  ScopedImportPatch(const ScopedImportPatch&) = delete;
  ScopedImportPatch& operator=(const ScopedImportPatch&) = delete;

  bool Active() const { return slot_ != nullptr; }
  // The function the entry held before; null when not active.
  void* Original() const { return original_; }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace testsupport
