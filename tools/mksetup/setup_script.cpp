/*
 * Turns the text of a setup script into a SetupScript. ParseSetupScript first refuses a Windows
 * program given by mistake, then detects the encoding and splits the text into sections and
 * entries. It reads [Setup] CodePage before anything else, since every text is stored in that code
 * page. It then reads each section once, in document order, through a ScriptReader whose handler
 * tables turn each key's value into a typed field, failing with the script's name and line. Checks
 * that span sections run last, in CheckScript, and LoadSetupScript reads the file and uses its
 * folder as the base for relative paths.
 */
#include "mksetup/setup_script.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "mksetup/build_error.h"
#include "mksetup/destination_name.h"
#include "mksetup/input_files.h"
#include "mksetup/script_parser.h"
#include "mksetup/script_values.h"
#include "mksetup/text_encoding.h"
#include "package/file_list.h"
#include "package/setup_layout.h"

namespace fs = std::filesystem;

namespace {

using ChoiceTable = std::vector<std::pair<const char*, int>>;
using Handler = std::function<void(const ScriptEntry&)>;
using HandlerTable = std::vector<std::pair<const char*, Handler>>;

// Root takes a short name, a long name or the number itself. The value is the root's index, where
// 2 is HKLM, the default that CheckScript sets.
const ChoiceTable RootChoices = {
    {"HKCR", 0}, {"HKCU", 1}, {"HKLM", 2}, {"HKU", 3},
    {"HKEY_CLASSES_ROOT", 0}, {"HKEY_CURRENT_USER", 1},
    {"HKEY_LOCAL_MACHINE", 2}, {"HKEY_USERS", 3},
    {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};
const ChoiceTable KindChoices = {{"installdir", DestInstallDir},
                                 {"windows", DestWindowsDir},
                                 {"shared", DestSharedFile},
                                 {"fonts", DestFontsDir}};
const ChoiceTable RoleChoices = {{"none", RoleNone}, {"document", RoleDocument},
                                 {"run", RoleRunProgram}};
const ChoiceTable ModeChoices = {{"installonly", InstallOnly},
                                 {"installandlog", InstallAndLog},
                                 {"external", ExternalFile}};
const ChoiceTable RegistrationChoices = {{"none", RegistrationNone},
                                         {"screensaver", RegistrationScreenSaver},
                                         {"module", RegistrationModule}};
const ChoiceTable StatusChoices = {{"none", FileStatusNone},
                                   {"replaced", FileStatusReplaced},
                                   {"created", FileStatusCreated},
                                   {"notreplaced", FileStatusNotReplaced}};
// Times maps source to 1 and none to 0. ReadFileSection acts only on which of the two was given.
const ChoiceTable TimesChoices = {{"none", 0}, {"source", 1}};
// The registry's roots by their long and short names, with the index that
// Root gives the four that the setup takes (-1: one it does not take).
const ChoiceTable RootKeyNames = {
    {"HKEY_CLASSES_ROOT", 0}, {"HKCR", 0}, {"HKEY_CURRENT_USER", 1}, {"HKCU", 1},
    {"HKEY_LOCAL_MACHINE", 2}, {"HKLM", 2}, {"HKEY_USERS", 3}, {"HKU", 3},
    {"HKEY_CURRENT_CONFIG", -1}, {"HKCC", -1}, {"HKEY_DYN_DATA", -1}, {"HKDD", -1},
    {"HKEY_PERFORMANCE_DATA", -1}, {"HKPD", -1}, {"HKEY_PERFORMANCE_TEXT", -1},
    {"HKEY_PERFORMANCE_NLSTEXT", -1}, {"HKEY_CURRENT_USER_LOCAL_SETTINGS", -1}, {"HKCULS", -1}};
// Indexed by the root numbers of RootChoices and RootKeyNames, for messages and suggested fixes.
const char* const RootShortNames[] = {"HKCR", "HKCU", "HKLM", "HKU"};
// What a flag takes, for messages.
const char* const FlagWords = "yes, no, true, false, on, off, 1 or 0";

// Turns the entries of the script into typed values, failing with the line.
// Texts come out in the code page; paths of input files stay as written.
class ScriptReader {
 public:
  // codePage_ is held by reference, so the AnsiCodePage passed in must outlive the reader.
  // ParseSetupScript passes the one that ReadCodePage returns.
  ScriptReader(std::string fileName, fs::path baseDir, const AnsiCodePage& codePage,
               ScriptEncoding encoding)
      : fileName_(std::move(fileName)), baseDir_(std::move(baseDir)), codePage_(codePage),
        encoding_(encoding) {}

  uint32_t CodePage() const { return codePage_.number; }

  // Every failure of the reader ends the parse with a BuildError that names the script and the
  // line.
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw BuildError(Located(fileName_, line, message));
  }

  // The entry as messages name it: "[Setup] FullScreen".
  static std::string Name(const ScriptEntry& e) { return "[" + e.section + "] " + e.key; }

  // A value that the key does not take; expected says what it takes.
  [[noreturn]] void FailValue(const ScriptEntry& e, const char* kind,
                              const std::string& expected) const {
    Fail(e.line, Name(e) + ": bad " + kind + " '" + e.value + "' (expected " + expected + ")");
  }

  uint64_t Unsigned(const ScriptEntry& e, uint64_t max) const {
    std::optional<uint64_t> value = ParseUnsigned(e.value, max);
    // ParseUnsigned decides the syntax, and the message states the range. For example, StartPage=9
    // gives "bad number '9' (expected 0 to 6)".
    if (!value) FailValue(e, "number", "0 to " + std::to_string(max));
    return *value;
  }

  int64_t Signed(const ScriptEntry& e, int64_t min, int64_t max) const {
    std::optional<int64_t> value = ParseSigned(e.value, min, max);
    if (!value) FailValue(e, "number", std::to_string(min) + " to " + std::to_string(max));
    return *value;
  }

  bool Flag(const ScriptEntry& e) const {
    std::optional<bool> value = ParseFlag(e.value);
    if (!value) FailValue(e, "value", FlagWords);
    return *value;
  }

  // A byte that is a flag (yes = 1) or a number 0 to 255.
  uint8_t FlagByte(const ScriptEntry& e) const {
    // The flag words are tried first, so 'yes' gives 1 and 'no' gives 0. Otherwise the value must
    // be a number from 0 to 255: CharSet=204 gives 204, and 300 fails.
    if (std::optional<bool> flag = ParseFlag(e.value)) return *flag ? 1 : 0;
    std::optional<uint64_t> value = ParseUnsigned(e.value, 255);
    if (!value) FailValue(e, "value", std::string(FlagWords) + ", or a number 0 to 255");
    return uint8_t(*value);
  }

  int Choice(const ScriptEntry& e, const ChoiceTable& table) const {
    std::optional<int> value = ParseChoice(e.value, table);
    // The message lists every name in the table, through ChoiceNames.
    if (!value) FailValue(e, "value", ChoiceNames(table));
    return *value;
  }

  // The text as the setup stores it: converted to the code page when the
  // script is UTF-8. what names the text in a message.
  std::string Stored(int line, const std::string& what, const std::string& text) const {
    // ASCII text is returned as it is, since it is the same in UTF-8 and in the ANSI code pages.
    // Any text of a script that is not UTF-8 is also returned unchanged.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (encoding_ != ScriptEncoding::Utf8 || ascii) return text;
    // The converter is built once per reader, on the first UTF-8 text with a non-ASCII byte, and
    // reused after that. The member is mutable so that the const methods can build it.
    if (!converter_) converter_ = std::make_unique<AnsiConverter>(codePage_);
    std::string converted, error;
    // A failed conversion ends the parse with the converter's error, at the entry's line.
    if (!converter_->Convert(text, &converted, &error)) Fail(line, what + ": " + error);
    return converted;
  }

  std::string Text(const ScriptEntry& e, std::size_t maxLength) const {
    // The length limit applies to the converted bytes as they are stored, not to the script's
    // UTF-8.
    std::string text = Stored(e.line, Name(e), e.value);
    CheckLength(e.line, Name(e), text, maxLength);
    return text;
  }

  std::string Escaped(const ScriptEntry& e, std::size_t maxLength) const {
    std::string text, error;
    // The text is converted before its escapes are read, so ParseEscapedText gets the code page
    // that the bytes are now in. The limit then applies to the text with its escapes replaced.
    if (!ParseEscapedText(Stored(e.line, Name(e), e.value), &text, &error, CodePage()))
      Fail(e.line, Name(e) + ": " + error);
    CheckLength(e.line, Name(e), text, maxLength);
    return text;
  }

  void CheckLength(int line, const std::string& what, const std::string& text,
                   std::size_t maxLength) const {
    if (text.size() > maxLength)
      Fail(line, what + " is too long: " + std::to_string(text.size()) + " bytes, at most " +
                     std::to_string(maxLength));
  }

  // Relative paths count from the script's directory; '\' and '/' both
  // separate components. A UTF-8 script names its files in UTF-8 as they
  // are; in a script in a double-byte code page a second byte 0x5C is no
  // separator.
  ScriptPath Path(const ScriptEntry& e) const {
    // An empty value fails here rather than resolving to the base directory itself.
    if (e.value.empty()) Fail(e.line, Name(e) + " needs a file name");
    std::string text = e.value;
    // On a system whose separator is '/', each '\' becomes '/'. The scan steps by whole characters
    // with NextCharacter, so in a double-byte code page a second byte 0x5C stays as it is. A UTF-8
    // script is scanned with page 0, since no UTF-8 multi-byte character contains 0x5C.
    uint32_t scanPage = encoding_ == ScriptEncoding::Utf8 ? 0 : CodePage();
    if (fs::path::preferred_separator == '/')
      for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at, scanPage))
        if (text[at] == '\\') text[at] = '/';
    fs::path path(text);
    // A relative path is joined to the script's folder and then normalised. With base 'scripts',
    // '..\pics\a.bmp' becomes 'pics/a.bmp' on such a system.
    if (path.is_relative()) path = baseDir_ / path;
    return ScriptPath{path.lexically_normal(), e.line, Name(e)};
  }

  // Runs the handler of each entry's key; an unknown key fails.
  void Dispatch(const ScriptSection& section, const HandlerTable& handlers) const {
    // Keys match without regard to case, and each entry runs its handler in order. A key given
    // twice therefore runs twice, and for handlers that only set a field, the later value stands.
    for (const ScriptEntry& e : section.entries) {
      const Handler* found = nullptr;
      for (const auto& [key, handler] : handlers)
        if (LowerCase(e.key) == LowerCase(key)) found = &handler;
      // An unknown key fails, and the message lists every key the section takes.
      if (found == nullptr) {
        std::string known;
        for (const auto& entry : handlers) known += (known.empty() ? "" : ", ") + std::string(entry.first);
        Fail(e.line, "unknown key '" + e.key + "' in [" + section.name + "] (known: " + known + ")");
      }
      (*found)(e);
    }
  }

 private:
  std::string fileName_;
  fs::path baseDir_;
  const AnsiCodePage& codePage_;
  ScriptEncoding encoding_;
  mutable std::unique_ptr<AnsiConverter> converter_;  // made for the first non-ASCII text
};

// The CodePage of [Setup], which every text needs, so it is read first.
const AnsiCodePage& ReadCodePage(const ScriptDocument& document) {
  // Only the first CodePage key of the first [Setup] section counts. A later CodePage key in the
  // same section is passed over by its empty handler, and a second [Setup] section is refused by
  // ParseSetupScript.
  for (const ScriptSection& s : document.sections)
    if (LowerCase(s.name) == "setup")
      for (const ScriptEntry& e : s.entries)
        if (LowerCase(e.key) == "codepage") {
          // The value must be a number that FindAnsiCodePage knows, and the message lists the
          // accepted code pages.
          std::optional<uint64_t> number = ParseUnsigned(e.value, UINT32_MAX);
          const AnsiCodePage* page = number ? FindAnsiCodePage(*number) : nullptr;
          if (page == nullptr)
            throw BuildError(Located(document.fileName, e.line,
                                     ScriptReader::Name(e) + ": bad value '" + e.value +
                                         "' (expected an ANSI code page: " +
                                         AnsiCodePageNumbers() + ")"));
          return *page;
        }
  // Without a CodePage key, the default code page applies.
  return *FindAnsiCodePage(DefaultCodePage);
}

void ReadSetupSection(const ScriptReader& r, const ScriptSection& s, SetupScript& script) {
  // The handler clears the bit for a false value, so a later 'no' undoes an earlier 'yes'. The bit
  // is captured by value because flagBit's parameter ends with the call.
  auto flagBit = [&](uint32_t bit) {
    return [&script, &r, bit](const ScriptEntry& e) {
      if (r.Flag(e)) script.setupFlags |= bit;
      else script.setupFlags &= ~bit;
    };
  };
  // StartPage takes 0 to 6, the page numbers. Templates, FramePicture and BackgroundPicture are
  // paths resolved by Path. BackgroundText has its escapes read, with a limit of UINT32_MAX - 1
  // bytes.
  r.Dispatch(s, {
      {"CodePage", [](const ScriptEntry&) {}},  // read before the other sections
      {"FullScreen", flagBit(SetupFullScreen)},
      {"DirEditable", flagBit(SetupDirEditable)},
      {"DirToRegistry", flagBit(SetupDirToRegistry)},
      {"DirToIni", flagBit(SetupDirToIni)},
      {"DefaultDir", [&](const ScriptEntry& e) {
         // The line is kept for the DefaultDir messages of the later rule checks.
         script.defaultDir = r.Text(e, MaxPathText);
         script.defaultDirLine = e.line;
       }},
      {"UninstallName", [&](const ScriptEntry& e) {
         script.uninstallName = r.Text(e, MaxPathText);
         script.uninstallNameLine = e.line;
       }},
      {"StartPage", [&](const ScriptEntry& e) { script.startPage = uint16_t(r.Unsigned(e, 6)); }},
      {"Templates", [&](const ScriptEntry& e) { script.templates = r.Path(e); }},
      {"FramePicture", [&](const ScriptEntry& e) { script.framePicture = r.Path(e); }},
      {"BackgroundPicture", [&](const ScriptEntry& e) { script.backgroundPicture = r.Path(e); }},
      {"BackgroundText", [&](const ScriptEntry& e) { script.backgroundText = r.Escaped(e, UINT32_MAX - 1); }},
  });
}

void ReadInstallDirSection(const ScriptReader& r, const ScriptSection& s, SetupScript& script) {
  // Each key sets an optional field, so CheckScript can tell a key that was given from one that
  // was left out.
  r.Dispatch(s, {
      {"Root", [&](const ScriptEntry& e) { script.installDirRoot = uint32_t(r.Choice(e, RootChoices)); }},
      {"RegKey", [&](const ScriptEntry& e) { script.regKey = r.Text(e, MaxPathText); }},
      {"RegValue", [&](const ScriptEntry& e) { script.regValue = r.Text(e, MaxPathText); }},
      {"IniFile", [&](const ScriptEntry& e) { script.iniFile = r.Text(e, MaxPathText); }},
      {"IniSection", [&](const ScriptEntry& e) { script.iniSection = r.Text(e, MaxPathText); }},
      {"IniKey", [&](const ScriptEntry& e) { script.iniKey = r.Text(e, MaxPathText); }},
  });
}

void ReadTextStyleSection(const ScriptReader& r, const ScriptSection& s, SetupScript& script) {
  // emplace creates the style as soon as the section exists, even with no keys, starting from the
  // defaults of TextStyleSettings. Each key then overwrites one field.
  TextStyleSettings& t = script.textStyle.emplace();
  // Each maker returns a handler bound to one field of t, which lives inside script and so
  // outlives Dispatch.
  auto color = [&](uint32_t& field) {
    return [&r, &field](const ScriptEntry& e) {
      std::optional<uint32_t> value = ParseColor(e.value);
      if (!value)
        r.FailValue(e, "colour",
                    "R,G,B, each 0 to 255, or a COLORREF number 0x00BBGGRR, 0 to 0xFFFFFF");
      field = *value;
    };
  };
  auto number = [&](int32_t& field) {
    return [&r, &field](const ScriptEntry& e) { field = int32_t(r.Signed(e, INT32_MIN, INT32_MAX)); };
  };
  auto byte = [&](uint8_t& field) {
    return [&r, &field](const ScriptEntry& e) { field = r.FlagByte(e); };
  };
  // Only Weight has its own range, 0 to 1000. The other LOGFONT numbers take any int32, and the
  // byte fields take a flag word or 0 to 255.
  r.Dispatch(s, {
      {"ShadowColor", color(t.shadowColor)},
      {"TextColor", color(t.textColor)},
      {"Height", number(t.height)},
      {"Width", number(t.width)},
      {"Escapement", number(t.escapement)},
      {"Orientation", number(t.orientation)},
      {"Weight", [&](const ScriptEntry& e) { t.weight = int32_t(r.Signed(e, 0, 1000)); }},
      {"Italic", byte(t.italic)},
      {"Underline", byte(t.underline)},
      {"StrikeOut", byte(t.strikeOut)},
      {"CharSet", byte(t.charSet)},
      {"OutPrecision", byte(t.outPrecision)},
      {"ClipPrecision", byte(t.clipPrecision)},
      {"Quality", byte(t.quality)},
      {"PitchAndFamily", byte(t.pitchAndFamily)},
      {"FaceName", [&](const ScriptEntry& e) { t.faceName = r.Text(e, MaxFaceName); }},
  });
}

void ReadStringsSection(const ScriptReader& r, const ScriptSection& s,
                        std::vector<std::string>& group, std::vector<int>& lines) {
  // The line of a string given is never 0.
  for (const ScriptEntry& e : s.entries) {
    // The key is the string's index, from 0 to 65534.
    std::optional<uint64_t> index = ParseUnsigned(e.key, 0xFFFE);
    if (!index)
      r.Fail(e.line, "bad string index '" + e.key + "' in [" + s.name +
                         "] (expected a number 0 to 65534)");
    if (group.size() <= *index) {
      group.resize(*index + 1);
      lines.resize(*index + 1, 0);
    }
    // A line of 0 marks an index not yet given, which works because a real line is never 0. A
    // second entry for the same index fails.
    if (lines[*index] != 0)
      r.Fail(e.line, "string " + std::to_string(*index) + " given twice in [" + s.name + "]");
    // Each string is limited to MaxGroupText bytes after its escapes are read.
    group[*index] = r.Escaped(e, MaxGroupText);
    lines[*index] = e.line;
  }
}

void ReadTimeKey(const ScriptReader& r, const ScriptEntry& e, FileTimeSetting& time) {
  // 'source', in any case, takes the time from the source file. Any other value must parse as a
  // date or a FILETIME number.
  if (LowerCase(e.value) == "source") {
    time.source = ValueSource::FromSource;
    return;
  }
  std::optional<uint64_t> value = ParseFileTime(e.value);
  if (!value)
    r.FailValue(e, "time", "source, a UTC date YYYY-MM-DD [HH:MM:SS] or a FILETIME number");
  time.source = ValueSource::Given;
  time.value = *value;
}

// The bare name of a shortcut file, to which the setup adds ".lnk".
std::string CheckedShortcutName(std::string* name, uint32_t codePage) {
  // The '.lnk' test runs only when ShortcutNameProblem finds nothing, so one problem is reported
  // at a time. The comparison ignores case, so 'App.LNK' fails too. The pointer parameter gives
  // the function the shape that checkedText takes.
  std::string problem = ShortcutNameProblem(*name, codePage);
  if (problem.empty() && name->size() >= 4 && LowerCase(name->substr(name->size() - 4)) == ".lnk")
    return "ends in '.lnk', which the setup adds itself, so the shortcut's file would end in "
           "'.lnk.lnk'; leave '.lnk' out";
  return problem;
}

void ReadFileSection(const ScriptReader& r, const ScriptSection& s, FileEntry& f) {
  // This is the same set-or-clear handler as in ReadSetupSection, here for the record's 8-bit
  // flags, with the complement cast back to 8 bits.
  auto flagBit = [&](uint8_t bit) {
    return [&r, &f, bit](const ScriptEntry& e) {
      if (r.Flag(e)) f.recordFlags |= bit;
      else f.recordFlags &= uint8_t(~bit);
    };
  };
  auto text = [&](std::string& field) {
    return [&r, &field](const ScriptEntry& e) { field = r.Text(e, MaxPathText); };
  };
  // A name the program joins to a folder; the empty text (no shortcut, or
  // the Programs folder itself) is good.
  auto checkedText = [&](std::string& field, int& line,
                         std::string (*problem)(std::string*, uint32_t)) {
    // The check runs on the stored text in the code page and receives the field by pointer. Its
    // message quotes the value as the script wrote it.
    return [&r, &s, &field, &line, problem](const ScriptEntry& e) {
      field = r.Text(e, MaxPathText);
      line = e.line;
      std::string wrong = field.empty() ? "" : problem(&field, r.CodePage());
      if (!wrong.empty()) r.Fail(e.line, "[" + s.name + "] " + e.key + " '" + e.value + "' " + wrong);
    };
  };
  // State that the handlers leave for the checks after Dispatch. It records whether Source came,
  // the lines of Times=none and of the last time key, and how the destination was written, for
  // messages.
  bool hasSource = false;
  int timesNoneLine = 0, timeKeyLine = 0;
  std::string destinationAsWritten;
  auto timeKey = [&](int index) {
    // timeKeyLine keeps the line of the last time key, which the Times=none message cites.
    return [&r, &f, &timeKeyLine, index](const ScriptEntry& e) {
      ReadTimeKey(r, e, f.times[index]);
      timeKeyLine = e.line;
    };
  };
  r.Dispatch(s, {
      {"Source", [&](const ScriptEntry& e) { f.source = r.Path(e); hasSource = true; }},
      {"Destination", [&](const ScriptEntry& e) {
         // The name is normalised only after all keys are read, because NormaliseDestination also
         // needs Kind, which may come later in the section.
         f.destinationName = r.Text(e, MaxPathText);
         f.destinationLine = e.line;
         destinationAsWritten = "Destination '" + e.value + "'";
       }},
      {"Kind", [&](const ScriptEntry& e) { f.destinationKind = uint8_t(r.Choice(e, KindChoices)); }},
      {"Role", [&](const ScriptEntry& e) {
         f.finalRole = uint8_t(r.Choice(e, RoleChoices));
         f.roleLine = e.line;
       }},
      {"SharedCount", [&](const ScriptEntry& e) { f.sharedCount = r.Flag(e) ? 1 : 0; }},
      {"Mode", [&](const ScriptEntry& e) { f.installMode = uint8_t(r.Choice(e, ModeChoices)); }},
      {"Registration", [&](const ScriptEntry& e) {
         f.registration = uint8_t(r.Choice(e, RegistrationChoices));
         f.registrationLine = e.line;
       }},
      {"Uninstaller", [&](const ScriptEntry& e) {
         // Sets or clears FileIsUninstaller, and keeps the line that both the second-uninstaller
         // check and the UninstallName rule cite.
         flagBit(FileIsUninstaller)(e);
         f.uninstallerLine = e.line;
       }},
      {"CheckVersion", flagBit(FileCheckVersion)},
      {"CheckLanguage", flagBit(FileCheckLanguage)},
      {"Version", [&](const ScriptEntry& e) {
         f.versionLine = e.line;
         // 'source' takes the version from the source file. Otherwise ParseVersion yields the two
         // halves stored as fileVersionMS and fileVersionLS.
         if (LowerCase(e.value) == "source") {
           f.versionSource = ValueSource::FromSource;
           return;
         }
         auto version = ParseVersion(e.value);
         if (!version) r.FailValue(e, "version", "source or a.b.c.d, each 0 to 65535");
         f.versionSource = ValueSource::Given;
         f.fileVersionMS = version->first;
         f.fileVersionLS = version->second;
       }},
      {"Language", [&](const ScriptEntry& e) {
         f.languageLine = e.line;
         if (LowerCase(e.value) == "source") {
           f.languageSource = ValueSource::FromSource;
           return;
         }
         f.languageSource = ValueSource::Given;
         // Language is read as a 16-bit number and stored in a 32-bit field.
         f.language = uint32_t(r.Unsigned(e, 0xFFFF));
       }},
      {"Times", [&](const ScriptEntry& e) {
         // Times=source marks each time not yet given as coming from the source. A time key that
         // comes later still overrides it, so the order of keys does not matter. Times=none only
         // records its line, for the check after Dispatch.
         if (r.Choice(e, TimesChoices) == 1) {
           for (FileTimeSetting& t : f.times)
             if (t.source == ValueSource::Absent) t.source = ValueSource::FromSource;
         } else {
           timesNoneLine = e.line;
         }
       }},
      {"CreationTime", timeKey(0)},
      {"LastAccessTime", timeKey(1)},
      {"LastWriteTime", timeKey(2)},
      {"ShortcutFolders",
       checkedText(f.shortcutFolders, f.shortcutFoldersLine, NormaliseShortcutFolders)},
      {"ShortcutName", checkedText(f.shortcutName, f.shortcutNameLine, CheckedShortcutName)},
      {"ShortcutArguments", text(f.shortcutArguments)},
      {"DesktopName", checkedText(f.desktopShortcutName, f.desktopNameLine, CheckedShortcutName)},
      {"DesktopArguments", text(f.desktopShortcutArguments)},
      {"IconIndex", [&](const ScriptEntry& e) { f.iconIndex = uint16_t(r.Unsigned(e, 0xFFFF)); }},
      {"Status", [&](const ScriptEntry& e) {
         // Status takes a name first, and otherwise any number from 0 to 65535.
         if (std::optional<int> named = ParseChoice(e.value, StatusChoices)) f.status = uint16_t(*named);
         else if (std::optional<uint64_t> n = ParseUnsigned(e.value, 0xFFFF)) f.status = uint16_t(*n);
         else r.FailValue(e, "value", ChoiceNames(StatusChoices) + " or a number 0 to 65535");
       }},
  });

  // Source is the one key a file section must have.
  if (!hasSource) r.Fail(s.line, "[" + s.name + "] has no Source");
  // Without Destination, the source's file name is used. It is converted to the code page like a
  // written text, held to the same length limit, and its messages point at the Source line.
  if (f.destinationName.empty()) {
    std::string name = f.source.path.filename().string();
    const std::string what = "[" + s.name + "] the source's file name";
    f.destinationName = r.Stored(f.source.line, what, name);
    r.CheckLength(f.source.line, what, f.destinationName, MaxPathText);
    f.destinationLine = f.source.line;
    destinationAsWritten = "the destination '" + name + "' (the source's file name)";
  }
  f.destinationAsWritten = destinationAsWritten;
  // The destination is checked against its Kind, and NormaliseDestination receives it by pointer.
  // A problem is reported with the destination as the script wrote it.
  std::string problem = NormaliseDestination(&f.destinationName, f.destinationKind, r.CodePage());
  if (!problem.empty())
    r.Fail(f.destinationLine, "[" + s.name + "] " + destinationAsWritten + " " + problem);
  // These checks run after Dispatch so that CheckVersion or CheckLanguage may come after Version
  // or Language in the section. Version or Language without either flag fails, since the record
  // would not store them.
  bool versionPart = f.recordFlags & (FileCheckVersion | FileCheckLanguage);
  if (!versionPart && f.versionSource != ValueSource::Absent)
    r.Fail(f.versionLine, "[" + s.name + "] Version is stored only with CheckVersion or CheckLanguage");
  if (!versionPart && f.languageSource != ValueSource::Absent)
    r.Fail(f.languageLine, "[" + s.name + "] Language is stored only with CheckVersion or CheckLanguage");
  // Any time given, by its own key or by Times=source, turns on the times part, and the times not
  // given then come from the source, so all three are set. Times=none together with a given time
  // fails.
  bool anyTime = false;
  for (const FileTimeSetting& t : f.times) anyTime |= t.source != ValueSource::Absent;
  if (timesNoneLine != 0 && anyTime)
    r.Fail(timesNoneLine, "[" + s.name + "] Times=none, but a time is given on line " +
                              std::to_string(timeKeyLine));
  if (anyTime) {
    f.recordFlags |= FileHasTimes;
    for (FileTimeSetting& t : f.times)
      if (t.source == ValueSource::Absent) t.source = ValueSource::FromSource;
  }
}

// RegKey is the path under Root: a root named at its start would be a key
// of that name under Root.
void CheckRegKey(const ScriptReader& r, const ScriptEntry& e, uint32_t root) {
  // The first component, up to the first '\' or the whole value, is compared with every root name,
  // long or short.
  std::size_t separator = e.value.find('\\');
  std::string first = e.value.substr(0, separator);
  std::optional<int> named = ParseChoice(first, RootKeyNames);
  if (!named) return;
  std::string fix = "name the root in Root alone";
  // A root that the setup takes gets a ready fix: RegKey 'HKLM\Software\App' under Root HKCU
  // suggests Root=HKLM and RegKey=Software\App. A root that it does not take, such as HKCC, only
  // gets the list of the four.
  if (*named >= 0)
    fix += " (Root=" + std::string(RootShortNames[*named]) + ", RegKey=" +
           (separator == std::string::npos ? "" : e.value.substr(separator + 1)) + ")";
  else
    fix += ", which takes HKCR, HKCU, HKLM or HKU";
  r.Fail(e.line, ScriptReader::Name(e) + " '" + e.value + "' begins with the root '" + first +
                     "', but RegKey is the path under Root (here " + RootShortNames[root] +
                     "): the setup would use the key " + RootShortNames[root] + "\\" +
                     e.value + "; " + fix);
}

// Checks that need the whole script.
void CheckScript(const ScriptReader& r, const ScriptDocument& document, SetupScript& script) {
  // Finds the first entry of a key in the first section of that name, ignoring case. lineOf gives
  // 0 when the key is absent.
  auto entryOf = [&](const char* sectionName, const char* key) -> const ScriptEntry* {
    for (const ScriptSection& s : document.sections)
      if (LowerCase(s.name) == LowerCase(sectionName))
        for (const ScriptEntry& e : s.entries)
          if (LowerCase(e.key) == LowerCase(key)) return &e;
    return nullptr;
  };
  auto lineOf = [&](const char* sectionName, const char* key) {
    const ScriptEntry* e = entryOf(sectionName, key);
    return e != nullptr ? e->line : 0;
  };
  // DirToRegistry needs RegKey, and DirToIni needs all three ini keys. These are checked here
  // because the flags live in [Setup] while the keys live in [InstallDir].
  if ((script.setupFlags & SetupDirToRegistry) && !script.regKey)
    r.Fail(lineOf("Setup", "DirToRegistry"), "[Setup] DirToRegistry=yes needs RegKey in [InstallDir]");
  if ((script.setupFlags & SetupDirToIni) &&
      !(script.iniFile && script.iniSection && script.iniKey))
    r.Fail(lineOf("Setup", "DirToIni"),
           "[Setup] DirToIni=yes needs IniFile, IniSection and IniKey in [InstallDir]");
  // Root defaults to HKLM (2) only when RegKey is given, and it must be set before CheckRegKey,
  // which names the root. entryOf cannot return null here, since regKey is set only by the RegKey
  // handler.
  if (script.regKey && !script.installDirRoot) script.installDirRoot = 2;  // HKLM
  if (script.regKey) CheckRegKey(r, *entryOf("InstallDir", "RegKey"), *script.installDirRoot);

  // Roles that one file at most may have, each with the line of its key.
  struct SingleRole {
    const char* what;
    bool (*has)(const FileEntry&);
    int FileEntry::*line;
  };
  // Each role is tested through has, and line points at the member that holds that role's key
  // line, so one loop reports every role. One file may hold roles of different kinds.
  const SingleRole roles[] = {
      {"file to run after the installation (Role=run)",
       [](const FileEntry& f) { return f.finalRole == RoleRunProgram; }, &FileEntry::roleLine},
      {"document to offer at the end (Role=document)",
       [](const FileEntry& f) { return f.finalRole == RoleDocument; }, &FileEntry::roleLine},
      {"screen saver (Registration=screensaver)",
       [](const FileEntry& f) { return f.registration == RegistrationScreenSaver; },
       &FileEntry::registrationLine},
      {"uninstaller (Uninstaller=yes)",
       [](const FileEntry& f) { return (f.recordFlags & FileIsUninstaller) != 0; },
       &FileEntry::uninstallerLine},
  };
  for (const SingleRole& role : roles) {
    const FileEntry* first = nullptr;
    for (const FileEntry& f : script.files) {
      if (!role.has(f)) continue;
      // The second file with a role fails, naming both files and the first one's line.
      if (first != nullptr)
        r.Fail(f.*role.line, "[File:" + f.label + "] is a second " + role.what +
                                 "; the first is [File:" + first->label + "] on line " +
                                 std::to_string(first->*role.line));
      first = &f;
    }
  }
}

}  // namespace

SetupScript ParseSetupScript(const std::string& text, const std::string& fileName,
                             const fs::path& baseDir) {
  // A file beginning with 'MZ' is refused before any parsing, and the message gives the expected
  // argument order.
  if (text.compare(0, 2, "MZ") == 0)
    throw ArgumentError(fileName + ": this is a Windows program, not a setup script; " +
                     ArgumentOrder);
  ScriptEncoding encoding = DetectScriptEncoding(text, fileName);
  ScriptDocument document = ParseScriptText(text, fileName);
  // The code page must be known before the reader exists, because the reader converts every text
  // into it.
  ScriptReader r(fileName, baseDir, ReadCodePage(document), encoding);
  SetupScript script;
  script.fileName = fileName;
  script.codePage = r.CodePage();

  // sectionCount counts every section, and CheckNotEmpty tests it.
  script.sectionCount = document.sections.size();
  std::vector<std::pair<std::string, int>> seen;  // lower-case name, line
  for (const ScriptSection& s : document.sections) {
    std::string name = LowerCase(s.name);
    // Section names are compared in lower case, so [Setup] and [SETUP] are the same section. The
    // second one fails, citing the first one's line.
    for (const auto& [earlier, line] : seen)
      if (earlier == name)
        r.Fail(s.line, "section [" + s.name + "] given twice (first on line " +
                           std::to_string(line) + ")");
    seen.emplace_back(name, s.line);

    if (name == "setup") {
      ReadSetupSection(r, s, script);
    } else if (name == "installdir") {
      ReadInstallDirSection(r, s, script);
    } else if (name == "textstyle") {
      ReadTextStyleSection(r, s, script);
    } else if (name.size() == 8 && name.compare(0, 7, "strings") == 0 && name[7] >= '0' &&
               name[7] <= '8') {
      // Only Strings0 to Strings8 match: the name must be exactly eight characters, ending in a
      // digit from 0 to 8, so 'strings9' and 'strings10' fall to the unknown-section error.
      // emplace gives the group a vector even when the section is empty.
      int group = name[7] - '0';
      script.groupLines[group] = s.line;
      ReadStringsSection(r, s, script.stringGroups[group].emplace(), script.stringLines[group]);
    } else if (name.compare(0, 5, "file:") == 0) {
      // The label keeps the case written after 'File:', while the prefix itself matches in any
      // case. An empty label fails.
      FileEntry& f = script.files.emplace_back();
      f.label = s.name.substr(5);
      f.line = s.line;
      if (f.label.empty()) r.Fail(s.line, "[File:] needs a name after the colon");
      ReadFileSection(r, s, f);
    } else {
      r.Fail(s.line, "unknown section [" + s.name +
                         "] (known: Setup, InstallDir, TextStyle, Strings0 to Strings8, File:name)");
    }
  }
  // Checks across sections run only after every section has been read.
  CheckScript(r, document, script);
  return script;
}

SetupScript LoadSetupScript(const fs::path& scriptPath) {
  Bytes bytes = ReadNamedFile(scriptPath, "the setup script");
  std::string text(bytes.begin(), bytes.end());
  fs::path base = scriptPath.parent_path();
  // A script named without a folder gets '.' as its base, so relative paths resolve against the
  // current folder. Path's normalisation then drops the leading './'.
  if (base.empty()) base = ".";
  return ParseSetupScript(text, scriptPath.string(), base);
}
