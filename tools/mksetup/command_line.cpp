#include "mksetup/command_line.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <thread>

#include "mksetup/atomic_output.h"
#include "mksetup/build_error.h"
#include "mksetup/input_files.h"
#include "mksetup/script_values.h"
#include "mksetup/setup_script.h"
#include "mksetup/setup_writer.h"
#include "mksetup/shown_messages.h"
#include "mksetup/volume_writer.h"

namespace fs = std::filesystem;

const char* const MkSetupUsage =
    "usage: mksetup [options] SCRIPT.ini PROGRAM.exe OUTPUT.exe\n"
    "\n"
    "Builds the setup file OUTPUT.exe from the setup program PROGRAM.exe and the\n"
    "setup script SCRIPT.ini (sections and keys: tools/mksetup/README.md).\n"
    "\n"
    "options:\n"
    "  --volume-size BYTES  split the file data so that no file exceeds BYTES;\n"
    "                       continuation volumes are OUTPUT.D01, OUTPUT.D02, ...\n"
    "                       (a K or M suffix counts 1024 or 1048576 bytes)\n"
    "  --jobs N             pack N files at once (default: the number of processors);\n"
    "                       the output is the same for any N\n"
    "  --quiet              print nothing on success; no progress line on a terminal\n"
    "  --help               show this text\n"
    "\n"
    "exit codes: 0 built, 1 build failed, 2 bad command line\n";

namespace {

constexpr unsigned MaxJobs = 1024;

// One thread per processor, at least one.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

struct Options {
  std::optional<uint64_t> volumeSize;
  std::string volumeSizeText;  // as given
  std::optional<unsigned> jobs;
  std::string jobsText;  // as given
  bool quiet = false;
  bool help = false;
  std::vector<std::string> files;
};

std::optional<uint64_t> ParseSize(std::string text) {
  uint64_t unit = 1;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
  if (unit != 1) text.pop_back();
  std::optional<uint64_t> value = ParseUnsigned(text, UINT64_MAX / unit);
  if (!value || *value == 0) return std::nullopt;
  return *value * unit;
}

// Whether the argument is the option, as "--name" or "--name=VALUE".
bool IsOption(const std::string& argument, const std::string& name) {
  return argument == name || argument.compare(0, name.size() + 1, name + "=") == 0;
}

// The value of the option at arguments[*i], after its '=' or as the next
// argument (*i then moves on to it). False with *error when there is none,
// or when the option was given before (earlier: its value then).
bool TakeValue(const std::vector<std::string>& arguments, std::size_t* i, const std::string& name,
               const char* what, bool given, const std::string& earlier, std::string* value,
               std::string* error) {
  const std::string& a = arguments[*i];
  if (a.size() > name.size()) {
    *value = a.substr(name.size() + 1);
  } else if (*i + 1 < arguments.size()) {
    *value = arguments[++*i];
  } else {
    *error = name + " needs " + what;
    return false;
  }
  if (given) {
    *error = name + " is given twice ('" + earlier + "' and '" + *value + "'); give it once";
    return false;
  }
  return true;
}

// False with *error set on a bad command line.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      options->help = true;
    } else if (a == "--quiet" || a == "-q") {
      options->quiet = true;
    } else if (IsOption(a, "--volume-size")) {
      std::string value;
      if (!TakeValue(arguments, &i, "--volume-size", "a number of bytes",
                     options->volumeSize.has_value(), options->volumeSizeText, &value, error))
        return false;
      options->volumeSize = ParseSize(value);
      options->volumeSizeText = value;
      if (!options->volumeSize) {
        *error = "bad volume size '" + value + "'";
        return false;
      }
    } else if (IsOption(a, "--jobs")) {
      std::string value;
      if (!TakeValue(arguments, &i, "--jobs", "a number of threads", options->jobs.has_value(),
                     options->jobsText, &value, error))
        return false;
      std::optional<uint64_t> jobs = ParseUnsigned(value, MaxJobs);
      if (!jobs || *jobs == 0) {
        *error = "bad number of jobs '" + value + "' (expected 1 to " + std::to_string(MaxJobs) + ")";
        return false;
      }
      options->jobs = unsigned(*jobs);
      options->jobsText = value;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option '" + a + "'";
      return false;
    } else {
      options->files.push_back(a);
    }
  }
  if (!options->help && options->files.size() != 3) {
    *error = "expected SCRIPT.ini PROGRAM.exe OUTPUT.exe";
    return false;
  }
  return true;
}

// Whether the two names lead to the same file (the same device and inode):
// false when either does not exist.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// The output file or one of its volumes must not replace the script or the
// program of the command line; written names it ("the output").
void CheckNotCommandLineInput(const Options& options, const fs::path& output,
                              const std::string& written) {
  for (int i = 0; i < 2; ++i)
    if (SameFile(output, options.files[i]))
      throw BuildError(output.string() + ": " + written + " would replace the " +
                       (i == 0 ? "setup script" : "setup program"));
}

// The output must not replace one of the inputs: first the two of the
// command line, named by it.
void CheckOutputIsNoInput(const Options& options) {
  CheckNotCommandLineInput(options, options.files[2], "the output");
}

// Then every input file that the script names, for the output files from
// volume firstVolume up to volumeCount: the continuation volumes, written as
// OUTPUT.D01, ..., must not replace an input either, nor the script or the
// program.
void CheckOutputsAreNoInputs(const Options& options, const SetupScript& script,
                             std::size_t firstVolume, std::size_t volumeCount) {
  std::vector<const ScriptPath*> inputs;
  for (const auto* given : {&script.templates, &script.framePicture, &script.backgroundPicture})
    if (*given) inputs.push_back(&**given);
  for (const FileEntry& f : script.files) inputs.push_back(&f.source);
  for (std::size_t k = firstVolume; k < volumeCount; ++k) {
    fs::path output = k == 0 ? fs::path(options.files[2]) : VolumePath(options.files[2], int(k));
    std::string written =
        k == 0 ? "the output file" : "volume " + std::to_string(k) + " of the output";
    for (const ScriptPath* input : inputs)
      if (SameFile(output, input->path))
        throw BuildError(Located(script.fileName, input->line,
                                 input->key + ": '" + input->path.string() + "' is also " +
                                     written + " ('" + output.string() +
                                     "'), which the build would write over it; name another "
                                     "output file"));
    if (k != 0) CheckNotCommandLineInput(options, output, written);
  }
}

void PrintSummary(std::ostream& out, const SetupImage& image, const std::vector<fs::path>& paths) {
  uint64_t unpacked = 0, packed = 0;
  for (const PackedFileSummary& f : image.files) {
    unpacked += f.unpackedSize;
    packed += f.packedSize;
  }
  out << paths[0].string() << ": " << image.files.size() << " files, " << unpacked
      << " bytes packed to " << packed << "; program part " << image.setupDataOffset
      << " bytes, setup data " << image.head.size() - image.setupDataOffset << " bytes\n";
  for (std::size_t k = 1; k < paths.size(); ++k)
    out << "  volume " << k << ": " << paths[k].string() << "\n";
}

}  // namespace

int RunMkSetup(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool errIsTerminal) {
  Options options;
  std::string error;
  if (!ParseOptions(arguments, &options, &error)) {
    err << "mksetup: " << error << "\n" << MkSetupUsage;
    return 2;
  }
  if (options.help) {
    out << MkSetupUsage;
    return 0;
  }
  ProgressLine progress(err, errIsTerminal && !options.quiet);
  try {
    CheckOutputIsNoInput(options);
    CheckOutputFolder(options.files[2]);
    SetupScript script = LoadSetupScript(options.files[0]);
    CheckOutputsAreNoInputs(options, script, 0, 1);
    Bytes program =
        ReadNamedFile(options.files[1], "the setup program", "; " + ArgumentOrder + ProgramArgument);
    BuildOptions build{options.files[2], options.jobs.value_or(DefaultJobs()),
                       !options.volumeSize};
    SetupImage image = BuildSetupImage(script, std::move(program), options.files[1], build,
                                       [&progress](const BuildProgress& p) { progress.Show(p); });
    std::size_t volumeCount =
        SplitIntoVolumes(image.head.size(), image.dataSize, options.volumeSize).size();
    // The messages that the setup can show: with --volume-size, whether it
    // may ask for a disk is known only once the data is packed (without it
    // BuildSetupImage checked them before packing).
    if (options.volumeSize) CheckShownMessages(script, volumeCount > 1);
    // The setup file itself was checked before the build.
    CheckOutputsAreNoInputs(options, script, 1, volumeCount);
    std::vector<fs::path> paths = WriteSetupFiles(options.files[2], image, options.volumeSize);
    progress.Finish();
    if (!options.quiet) PrintSummary(out, image, paths);
    return 0;
  } catch (const std::exception& e) {  // BuildError and the standard library's
    progress.Finish();
    err << "mksetup: error: " << e.what() << "\n";
    // Files in one another's places make a bad command line.
    return dynamic_cast<const ArgumentError*>(&e) != nullptr ? 2 : 1;
  }
}
