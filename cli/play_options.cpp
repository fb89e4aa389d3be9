/*
 * Reads the command line from left to right into one PlayOptions record, and holds the help text.
 * Each value is checked as it is met, and the first bad argument ends the parse with a message in
 * error. Rules between two options wait until the loop is over, so their order on the line does
 * not matter. A repeated option overwrites its earlier value, while a second sound is refused.
 * After a false return the record may be half filled.
 */
#include "cli/play_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace chv {

const char* const kPlayUsage =
    "Usage: chirrava-play [SOUND | FILE.chv] [options]\n"
    "Plays a sound until Ctrl+C (showing what plays, on a terminal), or renders or traces it.\n"
    "\n"
    "  SOUND             a sound name (looked up in ., ~/.local/share/chirrava/sounds and the\n"
    "                    installed sounds) or a path to a .chv file; default: the settings' sound\n"
    "  --tempo N         tempo 0..127 (default 50, or the settings' value)\n"
    "  --volume N        volume 0..127 (default 50, or the settings' value)\n"
    "  --seed N          seed the random generator with N instead of the time; only the\n"
    "                    low 16 bits count (N and N + 65536 give the same sound)\n"
    "  --settings FILE   take Volume, Tempo and Sound from this settings file (a bare name\n"
    "                    is looked up in ~/.config/chirrava); options and SOUND win over it\n"
    "  --render FILE     write the sound to a file instead of playing it, in the format its\n"
    "                    extension names: .wav, .flac, or .ogg (Ogg Vorbis)\n"
    "  --seconds S       length of the rendering in seconds, up to 1000000 (default 30)\n"
    "  --trace           print the device operations instead of playing\n"
    "  --buffers N       sound buffers to trace (default 16)\n"
    "  --help            show this text\n"
    "  --version         show the version and the licence\n"
    "\n"
    "Exit status: 0 played until Ctrl+C, rendered or traced; 1 the sound cannot be loaded;\n"
    "2 a usage error; 3 no sound output could be opened; 4 the sound output went away.\n";

namespace {

// The copy gives strtoll the terminating zero that a string_view does not promise. Empty text is
// refused first because strtoll would read it as 0 with nothing left over. Trailing characters
// fail the *end test, as in "12x", and errno catches overflow, so it must be cleared beforehand.
// On failure out keeps its old value.
bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

bool ParsePlayOptions(int argc, char** argv, PlayOptions& out, std::string& error) {
  out = PlayOptions{};
  bool soundGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i onto the value, so the loop does not read it again as an argument. The next argument
    // is taken whatever it looks like: in "--tempo --trace", "--trace" becomes the tempo's value
    // and then fails as a number.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument later on the line still gives an error
      // instead of the help.
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--tempo" || arg == "--volume") {
      if (!value(v)) return false;
      if (!ParseInt(v, 0, 127, n)) {
        error =
            std::string(arg) + " takes a whole number from 0 to 127, not '" + std::string(v) + "'";
        return false;
      }
      (arg == "--tempo" ? out.tempo : out.volume) = static_cast<int16_t>(n);
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      // The upper bound is the largest uint32_t, so the cast below loses nothing.
      if (!ParseInt(v, 0, 0xFFFFFFFFll, n)) {
        error = "--seed takes a whole number from 0 to 4294967295, not '" + std::string(v) + "'";
        return false;
      }
      out.seed = static_cast<uint32_t>(n);
    } else if (arg == "--settings") {
      if (!value(v)) return false;
      out.settingsFile = std::string(v);
    } else if (arg == "--render") {
      if (!value(v)) return false;
      // The extension settles the format here, so an unsupported one is refused before a sound is
      // loaded.
      const std::optional<RenderFormat> format = RenderFormatOf(v);
      if (!format) {
        error = "cannot render to '" + std::string(v) + "': --render writes " +
                RenderFormatList() + ", as the file's extension says";
        return false;
      }
      out.renderPath = std::string(v);
      out.renderFormat = *format;
    } else if (arg == "--seconds") {
      if (!value(v)) return false;
      std::string s(v);
      char* end = nullptr;
      const double secs = std::strtod(s.c_str(), &end);
      // strtod also accepts "inf" and "nan", and turns "1e999" into infinity; isfinite refuses all
      // three.
      if (s.empty() || *end != '\0' || !std::isfinite(secs) || secs <= 0 ||
          secs > kMaxRenderSeconds) {
        error = "--seconds takes a length in seconds above 0 and at most " +
                std::to_string(static_cast<long>(kMaxRenderSeconds)) + " (about " +
                std::to_string(static_cast<long>(kMaxRenderSeconds / 86400)) + " days), not '" + s +
                "'";
        return false;
      }
      out.seconds = secs;
      // Records that the option was typed, since a typed 30 looks the same as the default.
      out.secondsGiven = true;
    } else if (arg == "--trace") {
      out.trace = true;
    } else if (arg == "--buffers") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 1000000000ll, n)) {
        error = "--buffers takes a whole number from 1, not '" + std::string(v) + "'";
        return false;
      }
      out.buffers = static_cast<uint64_t>(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this branch and counts as a sound name.
      error = "unknown option " + std::string(arg);
      return false;
    } else if (soundGiven) {
      error = "only one sound can be played at a time ('" + out.sound + "' and '" +
              std::string(arg) + "')";
      return false;
    } else if (arg.empty()) {
      // An empty sound in the record means "from settings", so an empty argument must not pass for
      // one.
      error = "the sound name is empty";
      return false;
    } else {
      soundGiven = true;
      out.sound = std::string(arg);
    }
  }
  if (out.renderPath && out.trace) {
    error = "--render and --trace exclude each other";
    return false;
  }
  if (out.secondsGiven && !out.renderPath) {
    error = "--seconds goes with --render";
    return false;
  }
  return true;
}

}  // namespace chv
