// chvtool: makes sounds from recipes and looks into sound files.
//   chvtool import RECORDING -o NAME.chv [--kind texture|events] [--recipe NAME.toml]
//                [--progress]                 make a sound of a recording
//   chvtool build RECIPE.toml -o NAME.chv     build a sound
//   chvtool dump NAME.chv [-d DIR]            write its recipe and samples (as WAV) back
//   (build, dump and graph -o replace an existing file only with --force)
//   chvtool check NAME.chv                    every problem of the file, one per line
//   chvtool graph NAME.chv|RECIPE.toml [-o OUT.dot]   the rule chain for Graphviz
//   chvtool generators                        the sample generators and their parameters
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "chirrava_version.h"
#include "platform/files/no_case.h"
#include "platform/files/replacement_file.h"
#include "platform/files/sound_files.h"
#include "platform/process/file_size_signal.h"
#include "tools/chvtool/analysis.h"
#include "tools/chvtool/dump.h"
#include "tools/chvtool/graph.h"
#include "tools/chvtool/recipe.h"
#include "tools/importer/importer.h"
#include "tools/synth/generators.h"

namespace chv::tool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBadRecording = 2;  // import: the recording cannot be made into a sound

constexpr const char* kUsage =
    "usage:\n"
    "  chvtool import RECORDING -o NAME.chv [--kind texture|events] [--recipe NAME.toml]\n"
    "                 [--progress]             make a sound of a recording (WAV, FLAC, Ogg,\n"
    "                                          Opus, MP3), and its recipe when asked;\n"
    "                                          --progress: lines on how far it has got\n"
    "  chvtool build RECIPE.toml -o NAME.chv   build a sound from a recipe\n"
    "  chvtool dump NAME.chv [-d DIR]          write its recipe and samples (WAV) into DIR\n"
    "  chvtool check NAME.chv                  list every problem; exit 1 when there is one\n"
    "  chvtool graph NAME.chv|RECIPE.toml [-o OUT.dot]\n"
    "                                          the rule chain as a Graphviz graph\n"
    "  chvtool generators                      the sample generators and their parameters\n"
    "An existing file is never replaced unless --force is given.\n"
    "chvtool --help shows this text, chvtool --version the version and the licence.\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "chvtool: %s\n%s", problem, kUsage);
  return kExitUsage;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string Stem(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folders an output goes into, made when they are missing (as `mkdir -p` makes them), so
// that a sound can go straight into a sound folder that does not exist yet. A command that
// fails takes away the folders it made (those it could empty); Keep leaves them.
class OutputFolders {
 public:
  OutputFolders() = default;
  OutputFolders(const OutputFolders&) = delete;
  OutputFolders& operator=(const OutputFolders&) = delete;
  ~OutputFolders() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(it->c_str());
  }

  bool MakeFor(const std::string& file, std::string& error) { return Make(Folder(file), error); }
  bool Make(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<fs::path> missing;
    std::error_code ec;
    fs::path start = fs::path(folder).lexically_normal();
    if (!start.has_filename()) start = start.parent_path();  // "out/" is "out"
    for (fs::path p = start; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (::mkdir(it->c_str(), 0777) == 0) {
        made_.push_back(it->string());
      } else if (errno != EEXIST) {  // another writer may have made it meanwhile
        error = it->string() + ": " + std::strerror(errno);
        return false;
      }
    }
    return true;
  }
  void Keep() { made_.clear(); }

 private:
  std::vector<std::string> made_;
};

bool WriteBytes(const std::string& path, const void* data, size_t size, std::string& error) {
  OutputFolders folders;
  ReplacementFile out;
  if (!folders.MakeFor(path, error) || !out.Open(path, error)) return false;
  if (std::fwrite(data, 1, size, out.Stream()) != size) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!out.Commit(error)) return false;
  folders.Keep();
  return true;
}

// Arguments after the command: one input and at most one option with a value (import also
// takes --kind and --recipe).
struct Args {
  std::string input;
  std::string option;     // the value of -o or -d
  bool force = false;     // existing files may be replaced
  std::string kind;       // import --kind
  std::string recipe;     // import --recipe
  bool progress = false;  // import --progress
};

// Whether the files a command is about to write may be written: none of them may exist (or
// be the input) unless --force was given. Says which ones stand in the way.
bool MayWrite(const Args& a, const std::vector<std::string>& outputs) {
  if (a.force) return true;
  bool ok = true;
  for (const std::string& path : outputs) {
    if (SameFile(path, a.input)) {
      std::fprintf(stderr, "%s: error: is the input; not overwritten (--force replaces it)\n",
                   path.c_str());
      ok = false;
    } else if (PathExists(path)) {
      std::fprintf(stderr, "%s: error: exists; not overwritten (--force replaces it)\n",
                   path.c_str());
      ok = false;
    }
  }
  return ok;
}

bool ParseArgs(int argc, char** argv, const char* flag, Args& out, std::string& error) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--force") {
      out.force = true;
    } else if (std::strcmp(argv[1], "import") == 0 && a == "--progress") {
      out.progress = true;
    } else if (std::strcmp(argv[1], "import") == 0 && (a == "--kind" || a == "--recipe")) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      (a == "--kind" ? out.kind : out.recipe) = argv[++i];
    } else if (flag && a == flag) {
      if (i + 1 >= argc) {
        error = std::string(flag) + " needs a value";
        return false;
      }
      out.option = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (out.input.empty()) {
      out.input = a;
    } else {
      error = "more than one input: " + out.input + ", " + a;
      return false;
    }
  }
  if (out.input.empty()) {
    error = "no input given";
    return false;
  }
  return true;
}

// Reads the sound an argument names, the way the players find sounds: a path (anything with
// a '/') or a file in the current folder as given; otherwise the sound of that name, with or
// without ".chv", in the folders the players search (the current one, the user's sound
// folder, the installed sounds, $XDG_DATA_DIRS). path becomes the file read, or the argument
// when none was found.
bool ReadSound(std::string argument, std::string& path, std::vector<uint8_t>& bytes) {
  std::string error;
  path = argument;
  if (argument.find('/') != std::string::npos || PathExists(argument)) {
    if (ReadWholeFile(argument, kMaxSoundFileBytes, bytes, &error)) return true;
  } else {
    SearchPathSoundFiles sounds(DefaultSoundSearchPath());
    const std::string name =
        argument.size() > 4 &&
                EqualsNoCase(std::string_view(argument).substr(argument.size() - 4), ".chv")
            ? argument
            : argument + ".chv";
    SoundFileReport report;
    const bool read = sounds.Read(name, bytes, report);
    path = report.file;
    if (read) return true;
    error = report.reason.English();
  }
  std::fprintf(stderr, "%s: error: cannot read: %s\n", path.c_str(), error.c_str());
  return false;
}

int Build(const Args& a) {
  if (a.option.empty()) return Usage("build needs -o NAME.chv");
  BuiltSound sound;
  Diagnostics diags;
  const bool ok = BuildRecipeFile(a.input, sound, diags);
  std::fputs(diags.Text().c_str(), stderr);
  if (!ok || !MayWrite(a, {a.option})) return kExitFailed;
  std::string error;
  if (!WriteBytes(a.option, sound.bytes.data(), sound.bytes.size(), error)) {
    std::fprintf(stderr, "error: cannot write %s\n", error.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

// Dump, check and graph name the file they read, found as ReadSound finds it, in their
// messages and as the input no output may replace.
int Dump(Args a) {
  std::vector<uint8_t> bytes;
  if (!ReadSound(a.input, a.input, bytes)) return kExitFailed;
  ChvFile file;
  ChvFault fault;
  if (!ParseChv(bytes, file, fault)) {
    std::fprintf(stderr, "%s: error: %s\n", a.input.c_str(),
                 fault.tooNew ? "the file's format version is newer than this tool reads"
                              : fault.text.English().c_str());
    return kExitFailed;
  }
  for (const std::string& p : ValidateChv(file))
    std::fprintf(stderr, "%s: warning: %s (the recipe will not build until it is fixed)\n",
                 a.input.c_str(), p.c_str());
  const std::string stem = Stem(a.input);
  const std::string dir = a.option.empty() ? "." : a.option;
  DumpedSound dumped;
  std::string error;
  if (!DumpSound(file, stem, dumped, error)) {
    std::fprintf(stderr, "%s: error: %s\n", a.input.c_str(), error.c_str());
    return kExitFailed;
  }
  if (!MayWrite(a, DumpedPaths(dumped, dir, stem))) return kExitFailed;
  OutputFolders folders;
  if (!folders.Make(dir, error) || !WriteDumpedSound(dumped, dir, stem, error)) {
    std::fprintf(stderr, "%s: error: %s\n", a.input.c_str(), error.c_str());
    return kExitFailed;
  }
  folders.Keep();
  return kExitOk;
}

int Check(Args a) {
  std::vector<uint8_t> bytes;
  if (!ReadSound(a.input, a.input, bytes)) return kExitFailed;
  ChvFile file;
  const std::vector<std::string> problems = FileProblems(bytes, file);
  for (const std::string& p : problems) std::printf("%s: %s\n", a.input.c_str(), p.c_str());
  if (!problems.empty()) return kExitFailed;
  for (const std::string& w : ChainWarnings(file))
    std::printf("%s: warning: %s\n", a.input.c_str(), w.c_str());
  for (const std::string& w : SampleWarnings(file))
    std::printf("%s: warning: %s\n", a.input.c_str(), w.c_str());
  return kExitOk;
}

int Graph(Args a) {
  ChvFile file;
  std::vector<std::string> labels, samples;
  if (EndsWith(a.input, ".toml")) {
    BuiltSound sound;
    Diagnostics diags;
    const bool ok = BuildRecipeFile(a.input, sound, diags);
    std::fputs(diags.Text().c_str(), stderr);
    if (!ok) return kExitFailed;
    file = sound.file;
    labels = sound.ruleLabels;
    samples = sound.sampleNames;
  } else {
    std::vector<uint8_t> bytes;
    if (!ReadSound(a.input, a.input, bytes)) return kExitFailed;
    const std::vector<std::string> problems = FileProblems(bytes, file);
    for (const std::string& p : problems)
      std::fprintf(stderr, "%s: %s\n", a.input.c_str(), p.c_str());
    if (!problems.empty() && file.rules.empty()) return kExitFailed;
  }
  const std::string dot = RuleGraphDot(file, Stem(a.input), labels, samples);
  if (a.option.empty()) {
    std::fputs(dot.c_str(), stdout);
  } else {
    std::string error;
    if (!MayWrite(a, {a.option})) return kExitFailed;
    if (!WriteBytes(a.option, dot.data(), dot.size(), error)) {
      std::fprintf(stderr, "error: cannot write %s\n", error.c_str());
      return kExitFailed;
    }
  }
  return kExitOk;
}

// How the recipe at `recipe` names the recording: relative to the recipe's folder when both
// can be resolved, else absolute.
std::string RecordingRef(const std::string& recording, const std::string& recipe) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path rec = fs::absolute(recording, ec);
  if (ec) return recording;
  const fs::path dir = fs::absolute(recipe, ec).parent_path();
  if (ec) return rec.string();
  const fs::path rel = fs::proximate(rec, dir, ec);
  return ec ? rec.string() : rel.string();
}

bool WriteTwo(const std::string& soundPath, const std::vector<uint8_t>& sound,
              const std::string& recipePath, const std::string& recipe, std::string& error) {
  ReplacementFile a, b;
  if (!a.Open(soundPath, error)) return false;
  if (std::fwrite(sound.data(), 1, sound.size(), a.Stream()) != sound.size()) {
    error = soundPath + ": " + std::strerror(errno);
    return false;
  }
  if (!recipePath.empty()) {
    if (!b.Open(recipePath, error)) return false;
    if (std::fwrite(recipe.data(), 1, recipe.size(), b.Stream()) != recipe.size()) {
      error = recipePath + ": " + std::strerror(errno);
      return false;
    }
  }
  // Both are complete before either replaces anything.
  if (!a.Commit(error)) return false;
  return recipePath.empty() || b.Commit(error);
}

// import --progress: lines on standard output for a program that runs the import and shows
// how far it has got (the desktop program's New Sound from Recording), one at a time, each
// flushed as it is written:
//   progress FRACTION STAGE      the share done (0 to 1, three decimals) and what is being done
//   found KIND REASON CALLS CONTRAST SHARE GAP WHY
//                                after the recording is read: the kind its measures suggest,
//                                which measure decided it (calls, level or gaps), the calls a
//                                minute, the dB between the calls and the quiet, the quiet's
//                                share of the time in percent, the median gap in ms (each a
//                                whole number, for the reader to word in its own language),
//                                and the same in an English line
//   made KIND SAMPLES RATE CPM   once the sound is written: the kind made, its samples, its
//                                rate and the recording's calls a minute (0 for a texture)
// then the line import always prints. A failure prints nothing more here: standard error
// says why, and the exit status.
class ProgressLines {
 public:
  void Report(double done, std::string_view stage) {
    // The reader redraws a bar: a line for every hundredth, or a new stage, is enough.
    const int hundredths = static_cast<int>(done * 100);
    if (hundredths == lastHundredths_ && stage == lastStage_) return;
    lastHundredths_ = hundredths;
    lastStage_ = stage;
    std::printf("progress %.3f %.*s\n", done, static_cast<int>(stage.size()), stage.data());
    std::fflush(stdout);
  }
  bool Found(const importer::Analysis& analysis) {
    static constexpr const char* kReasons[] = {"calls", "level", "gaps"};
    const importer::CallScan& c = analysis.calls;
    std::printf("found %s %s %.0f %.0f %.0f %.0f %s\n", importer::KindName(analysis.found),
                kReasons[static_cast<int>(analysis.reason)], c.perMinute, c.topDb - c.floorDb,
                100 * c.gapShare, 1000 * c.medianGapSeconds, analysis.why.c_str());
    std::fflush(stdout);
    return true;
  }
  void Made(const importer::Made& made) {
    std::printf("made %s %zu %u %.0f\n", importer::KindName(made.kind), made.samples, made.rate,
                made.kind == importer::Kind::Events ? made.callsPerMinute : 0.0);
    std::fflush(stdout);
  }

 private:
  int lastHundredths_ = -1;
  std::string lastStage_;
};

int Import(const Args& a) {
  if (a.option.empty()) return Usage("import needs -o NAME.chv");
  importer::BuildOptions options;
  if (!a.kind.empty()) {
    options.kind = importer::KindFromName(a.kind);
    if (!options.kind) return Usage(("--kind is texture or events, not " + a.kind).c_str());
  }
  std::vector<std::string> outputs{a.option};
  if (!a.recipe.empty()) outputs.push_back(a.recipe);
  if (!a.recipe.empty() && a.recipe == a.option) return Usage("-o and --recipe name one file");
  // The recording is what the recipe reads: never replaced, not even with --force.
  for (const std::string& path : outputs)
    if (SameFile(path, a.input)) {
      std::fprintf(stderr, "%s: error: is the recording; not overwritten\n", path.c_str());
      return kExitFailed;
    }
  if (!MayWrite(a, outputs)) return kExitFailed;
  std::string error;
  // Before the import, which reads the recording again through the recipe's relative path.
  OutputFolders folders;
  for (const std::string& path : outputs)
    if (!folders.MakeFor(path, error)) {
      std::fprintf(stderr, "error: cannot write %s\n", error.c_str());
      return kExitFailed;
    }
  const std::string recipePlace = a.recipe.empty() ? a.option : a.recipe;
  options.recordingRef = RecordingRef(a.input, recipePlace);
  options.recipeDir = Folder(recipePlace);
  options.name = Stem(a.option);
  importer::Result result;
  importer::Failure failure;
  ProgressLines lines;
  importer::Control control;
  if (a.progress)
    control.progress = [&lines](double done, std::string_view stage) { lines.Report(done, stage); };
  importer::Analysis analysis;
  const bool made = importer::Analyse(a.input, control, analysis, failure) &&
                    (!a.progress || lines.Found(analysis)) &&
                    importer::Build(analysis, options, control, result, failure);
  if (!made) {
    std::fprintf(stderr, "%s: error: %s\n", a.input.c_str(), failure.reason.c_str());
    return failure.badInput ? kExitBadRecording : kExitFailed;
  }
  for (const std::string& w : result.warnings)
    std::fprintf(stderr, "%s: warning: %s\n", a.input.c_str(), w.c_str());
  if (!MayWrite(a, outputs) || !WriteTwo(a.option, result.sound, a.recipe, result.recipe, error)) {
    if (!error.empty()) std::fprintf(stderr, "error: cannot write %s\n", error.c_str());
    return kExitFailed;
  }
  folders.Keep();
  if (a.progress) lines.Made(result.made);
  std::printf("%s: %s, %zu samples at %u Hz; %.1f LUFS at Volume 50, %.1f dBTP at 127",
              a.option.c_str(), importer::KindName(result.made.kind), result.made.samples,
              result.made.rate, result.made.loudness, result.made.truePeak);
  if (result.made.kind == importer::Kind::Events)
    std::printf("; %.0f calls a minute", result.made.callsPerMinute);
  std::printf("\n");
  return kExitOk;
}

int ListGenerators() {
  for (const synth::GeneratorSpec& g : synth::Generators()) {
    std::printf("%s: %s\n", g.name, g.help);
    for (const synth::ParamSpec& p : g.params)
      std::printf("  %-13s %8g  (%g to %g) %s\n", p.name, p.defaultValue, p.min, p.max, p.help);
  }
  return kExitOk;
}

int Main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  if (argc < 2) return Usage("no command given");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (command == "--version") {
    std::printf("chvtool (Chirrava) %s\n%s", kChirravaVersion, kVersionNotice);
    return kExitOk;
  }
  if (command == "generators") return ListGenerators();
  const char* flag = command == "build" || command == "graph" || command == "import" ? "-o"
                     : command == "dump"                                             ? "-d"
                                                                                     : nullptr;
  if (command != "build" && command != "dump" && command != "check" && command != "graph" &&
      command != "import")
    return Usage(("unknown command " + command).c_str());
  Args a;
  std::string error;
  if (!ParseArgs(argc, argv, flag, a, error)) return Usage(error.c_str());
  if (command == "import") return Import(a);
  if (command == "build") return Build(a);
  if (command == "dump") return Dump(a);
  if (command == "check") return Check(a);
  return Graph(a);
}

}  // namespace
}  // namespace chv::tool

int main(int argc, char** argv) {
  // Whatever goes wrong inside ends as a message and a failure, never as an abort.
  try {
    return chv::tool::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("chvtool: error: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chvtool: error: %s\n", e.what());
  }
  return 1;
}
