#include "install/font_registration.h"

#include <windows.h>

#include <cstring>

#include "base/file_io.h"
#include "base/paths.h"
#include "base/system_family.h"
#include "install/font_name.h"

namespace {

const char FontsKey9x[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
const char FontsKeyNt[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// The font file through the file primitives: each read sets the position
// to its offset first.
class FontFileBytes final : public FontBytes {
 public:
  explicit FontFileBytes(FileHandle file) : file_(file) {}
  uint32_t Length() override {
    uint32_t length = QueryFileLength(file_);
    return length == SeekFailed ? 0 : length;
  }
  int ReadAt(uint32_t offset, void* buffer, uint32_t count) override {
    if (SeekFromStart(file_, offset) != offset) return 0;
    return ReadExact(file_, buffer, count) == 0 ? 1 : 0;
  }

 private:
  FileHandle file_;
};

// The full name as text of the ANSI code page into value (a buffer of
// FontNameBufferSize bytes), at most MaxFontNameBytes bytes; empty when
// there is none or the conversion fails.
void TakeFullName(const FontFullName& name, char* value) {
  std::size_t length = 0;
  if (name.kind == FontNameMacintosh) {
    length = name.length;
    std::memcpy(value, name.text, length);
  } else if (name.kind == FontNameUnicode) {
    WCHAR units[MaxFontNameUnits];
    const int count = int(name.length / 2);
    for (int i = 0; i < count; ++i)
      units[i] = WCHAR(name.text[2 * i] << 8 | name.text[2 * i + 1]);
    // Up to three bytes a unit, whatever the code page.
    char converted[3 * MaxFontNameUnits];
    int bytes = WideCharToMultiByte(CP_ACP, 0, units, count, converted,
                                    sizeof converted, nullptr, nullptr);
    if (bytes > 0)
      length = FitWholeCharacters(reinterpret_cast<const uint8_t*>(converted),
                                  std::size_t(bytes), MaxFontNameBytes);
    std::memcpy(value, converted, length);
  }
  value[length] = '\0';
}

// Reads the full name of the font at path into value; empty when the file
// cannot be opened or holds none.
void ReadFullNameOf(const char* path, char* value) {
  value[0] = '\0';
  FileHandle file = OpenExistingFile(path, OpenRead);
  if (file == InvalidFile) return;
  FontFileBytes bytes(file);
  FontFullName name;
  ReadFontFullName(bytes, &name);
  TakeFullName(name, value);
  /* result not looked at */ CloseFile(file);
}


}  // namespace

void RegisterFontFile(const char* path) {
  char value[FontNameBufferSize];
  ReadFullNameOf(path, value);

  if (AddFontResourceA(path) != 0) {
    DWORD_PTR answer;
    /* result not looked at */ SendMessageTimeoutA(
        HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG,
        FontChangeTimeoutMs, &answer);
  }

  if (value[0] == '\0') return;
  // The name holds at most MaxFontNameBytes bytes: the suffix fits.
  std::strcat(value, TrueTypeSuffix);
  const char* data = PathFileName(path);
  HKEY key;
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, IsNtFamily ? FontsKeyNt : FontsKey9x, &key) !=
      ERROR_SUCCESS)
    return;
  /* result not looked at */ RegSetValueExA(key, value, 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(data),
                                            DWORD(std::strlen(data) + 1));
  /* result not looked at */ RegCloseKey(key);
}
