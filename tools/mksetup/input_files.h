// Reading the input files that the script names: whole contents, the last
// write time as a Windows FILETIME, and the check that a picture is a BMP
// file image the program can draw.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "mksetup/byte_buffer.h"
#include "mksetup/setup_script.h"

// The whole file. Throws BuildError "script:line: cannot read <what> 'path'".
Bytes ReadInputFile(const ScriptPath& file, const std::string& scriptName, const char* what);

// The same for a file named on the command line (no script line).
Bytes ReadNamedFile(const std::filesystem::path& path, const char* what);

// The file's last write time as a FILETIME (100-ns intervals since
// 1601-01-01 UTC). Throws BuildError as ReadInputFile.
uint64_t LastWriteFileTime(const ScriptPath& file, const std::string& scriptName);

// Empty when the bytes are a BMP file image as the program draws it: a
// 40-byte BITMAPINFOHEADER, positive width and height (bottom-up rows), a
// known bit count, no bit-field masks, and its colour table inside the
// file; otherwise what is wrong.
std::string PictureProblem(const Bytes& picture);
