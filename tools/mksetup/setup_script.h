// The setup script as a typed model: what each section and key of the
// script (README.md) sets, validated as far as the script alone allows.
// Everything that needs the input files (sources, pictures, templates,
// version resources) is checked later, when the setup is built.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

constexpr int ScriptGroupCount = 9;        // string groups 0 to 8
// Text lengths count bytes in the code page.
constexpr std::size_t MaxPathText = 259;   // paths and names: 260-byte buffers
constexpr std::size_t MaxGroupText = 1023; // messages are formatted into 1024 bytes
constexpr std::size_t MaxFaceName = 31;    // LOGFONTA face name with its NUL

// A text whose block is written only when the script gives it.
using OptionalText = std::optional<std::string>;

// An input file named by the script, resolved against the script's
// directory, with the line that named it.
struct ScriptPath {
  std::filesystem::path path;
  int line = 0;
  std::string key;  // the key's full name for messages: "[Setup] Templates"
};

// The LOGFONTA and colours of the background text (TextStyle, 68 bytes).
struct TextStyleSettings {
  uint32_t shadowColor = 0x000000;  // COLORREF
  uint32_t textColor = 0xFFFFFF;
  int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
  uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  std::string faceName;
};

// How one record field gets its value: given in the script, or taken from
// the source file when the setup is built.
enum class ValueSource { Absent, Given, FromSource };

struct FileTimeSetting {
  ValueSource source = ValueSource::Absent;
  uint64_t value = 0;  // FILETIME when Given
};

struct FileEntry {
  std::string label;  // the name in [File:label]
  int line = 0;       // of the section header
  ScriptPath source;
  std::string destinationName;
  uint8_t destinationKind = 0;
  uint8_t finalRole = 0;
  uint8_t sharedCount = 0;
  uint8_t installMode = 0;
  uint8_t registration = 0;
  uint8_t recordFlags = 0;  // FileFlags; FileHasTimes set when any time is
  uint16_t iconIndex = 0;
  uint16_t status = 0;
  std::string shortcutFolders, shortcutName, shortcutArguments;
  std::string desktopShortcutName, desktopShortcutArguments;
  // Version part, present when FileCheckVersion or FileCheckLanguage.
  ValueSource versionSource = ValueSource::Absent;
  uint32_t fileVersionMS = 0, fileVersionLS = 0;
  ValueSource languageSource = ValueSource::Absent;
  uint32_t language = 0;
  int versionLine = 0, languageLine = 0;
  // The lines of the keys that gave these (0: left out), for messages.
  int destinationLine = 0, roleLine = 0, registrationLine = 0, uninstallerLine = 0;
  int shortcutFoldersLine = 0, shortcutNameLine = 0, desktopNameLine = 0;
  // The destination as messages name it: "Destination 'a/b.txt'", or "the
  // destination 'b.txt' (the source's file name)".
  std::string destinationAsWritten;
  // Times part (creation, last access, last write), present when any is set.
  std::array<FileTimeSetting, 3> times;
};

struct SetupScript {
  std::string fileName;  // for messages
  // The ANSI code page of every text below (CodePage in [Setup]).
  uint32_t codePage = 1252;
  uint32_t setupFlags = 0;
  OptionalText defaultDir, uninstallName, backgroundText;
  std::optional<uint16_t> startPage;  // absent: the whole wizard
  std::optional<ScriptPath> templates, framePicture, backgroundPicture;

  std::optional<uint32_t> installDirRoot;
  OptionalText regKey, regValue, iniFile, iniSection, iniKey;

  std::optional<TextStyleSettings> textStyle;
  // Groups 0 to 8; an absent group is written empty when a later one exists.
  std::array<std::optional<std::vector<std::string>>, ScriptGroupCount> stringGroups;
  std::vector<FileEntry> files;

  // Where things were given, for messages (0: not given).
  std::size_t sectionCount = 0;
  int defaultDirLine = 0, uninstallNameLine = 0;
  std::array<int, ScriptGroupCount> groupLines{};  // the [StringsN] headers
  // The line of each string of a group, by index (0 where none is given).
  std::array<std::vector<int>, ScriptGroupCount> stringLines;
};

// Reads and checks the script; throws BuildError naming the line. A script
// in UTF-8 has its texts converted to the code page; one that is not UTF-8
// is taken to be in it already (text_encoding.h).
SetupScript LoadSetupScript(const std::filesystem::path& scriptPath);

// The same from text already in memory; relative paths are resolved
// against baseDir.
SetupScript ParseSetupScript(const std::string& text, const std::string& fileName,
                             const std::filesystem::path& baseDir);
