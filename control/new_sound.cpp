/*
 * Covers the steps around an import that need no window, sharing no state between them. The
 * import's output is read one line at a time, word by word from the front, and a line that breaks
 * its form anywhere comes back as a default ImportLine, of type Other. A name drawn from a
 * recording must pass SoundNameProblem before it is offered, and FindSoundClash then tells what a
 * name would meet in the folders.
 */
#include "control/new_sound.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/sound_check.h"
#include "platform/files/no_case.h"
#include "platform/files/sound_files.h"
#include "platform/text/utf8_cut.h"

namespace chv {

namespace {

constexpr std::string_view kSoundExtension = ".chv";

// The word at the front of text, and text after it and one space.
std::string_view TakeWord(std::string_view& text) {
  const size_t space = text.find(' ');
  const std::string_view word = text.substr(0, space);
  text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  return word;
}

template <typename T>
bool TakeNumber(std::string_view& text, T& out) {
  const std::string_view word = TakeWord(text);
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  // The whole word has to be the number: from_chars stops at the first character that does not
  // fit, so "12" passes and "12dB" fails, as does an empty word.
  return ec == std::errc() && end == word.data() + word.size();
}

bool IsKind(std::string_view word) {
  return word == "texture" || word == "events";
}

}  // namespace

std::vector<std::string> ImportArguments(const std::string& recording, const std::string& out,
                                         std::string_view kind) {
  auto plain = [](const std::string& path) { return path.starts_with('/') ? path : "./" + path; };
  std::vector<std::string> args{"import", plain(recording), "-o", plain(out), "--progress"};
  if (!kind.empty()) {
    args.emplace_back("--kind");
    args.emplace_back(kind);
  }
  return args;
}

ImportLine ParseImportLine(std::string_view line) {
  // Left on, the newline would end up in stage or why, or spoil the last number of a made line.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  ImportLine out;
  std::string_view rest = line;
  const std::string_view word = TakeWord(rest);
  if (word == "progress") {
    double done = 0;
    // The range is tested in its negated form so that NaN, which from_chars can read, fails too.
    // "progress 0.25 reading file" gives done 0.25 and stage "reading file"; without a stage the
    // line is refused.
    if (!TakeNumber(rest, done) || !(done >= 0 && done <= 1) || rest.empty()) return {};
    out.type = ImportLine::Type::Progress;
    out.done = done;
    out.stage = rest;
  } else if (word == "found") {
    const std::string_view kind = TakeWord(rest);
    const std::string_view reason = TakeWord(rest);
    int calls = 0, contrast = 0, share = 0, gapMs = 0;
    // The chain reads the numbers in the order they stand in, and all four must be there even
    // where the reason shows only one. "found texture level 3 2 80 40 hum" gives contrast 2, hence
    // "within 2 dB", and why "hum".
    if (!IsKind(kind) || !TakeNumber(rest, calls) || !TakeNumber(rest, contrast) ||
        !TakeNumber(rest, share) || !TakeNumber(rest, gapMs))
      return {};
    if (reason == "calls")
      out.reason = CHV_TEXT("NewSound",
                            "%1 calls a minute, %2 dB above the quiet between them, which "
                            "fills %3% of the time")
                       .Arg(std::to_string(calls))
                       .Arg(std::to_string(contrast))
                       .Arg(std::to_string(share));
    else if (reason == "level")
      out.reason =
          CHV_TEXT("NewSound", "steady: its level moves within %1 dB").Arg(std::to_string(contrast));
    else if (reason == "gaps")
      out.reason = CHV_TEXT("NewSound",
                            "steady: the quiet between louder moments fills %1% of the time, "
                            "mostly in gaps of %2 ms")
                       .Arg(std::to_string(share))
                       .Arg(std::to_string(gapMs));
    else
      return {};
    out.type = ImportLine::Type::Found;
    out.kind = kind;
    out.why = rest;
  } else if (word == "made") {
    const std::string_view kind = TakeWord(rest);
    // These numbers go straight into out, so a failure returns a fresh ImportLine rather than one
    // half filled.
    if (!IsKind(kind) || !TakeNumber(rest, out.samples) || !TakeNumber(rest, out.rate) ||
        !TakeNumber(rest, out.callsPerMinute) || !rest.empty())
      return {};
    out.type = ImportLine::Type::Made;
    out.kind = kind;
  }
  return out;
}

UiText SoundNameProblem(std::string_view name) {
  if (name.empty()) return CHV_TEXT("NewSound", "Give the sound a name.");
  if (name.size() > kSoundNameMax)
    return CHV_TEXT("NewSound",
                    "A sound's name has at most %1 characters (accented and other letters "
                    "beyond A to Z count as two or more).")
        .Arg(std::to_string(kSoundNameMax));
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return CHV_TEXT("NewSound",
                    "A sound's name cannot hold / or \\: it is a file's name, not a folder's.");
  // Without the cast, where char is signed, the bytes of accented letters would be negative, below
  // 0x20, and be refused.
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return CHV_TEXT("NewSound", "A sound's name cannot hold control characters.");
  // The file's name is the sound's and ".chv": a name ending in a dot makes ".." as well.
  if (!IsPlainFileName(std::string(name) + std::string(kSoundExtension)))
    return CHV_TEXT("NewSound", "A sound's name cannot hold two dots in a row, nor end in a dot.");
  return {};
}

std::string SoundNameForRecording(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A dot at the very front starts no extension: "rain.2.wav" gives "rain.2", ".wav" stays whole.
  if (const size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0)
    file = file.substr(0, dot);
  std::string name;
  for (char c : file) {
    const auto u = static_cast<unsigned char>(c);
    name += u < 0x20 || u == 0x7F || c == '\\' ? ' ' : c;
  }
  while (name.find("..") != std::string::npos) name.replace(name.find(".."), 2, ".");
  // Runs of dots are down to one by now, "a...b" having become "a.b". Trimming has to follow the
  // cut, which can leave a dot or space last.
  name = CutUtf8(name, kSoundNameMax);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  return SoundNameProblem(name).Empty() ? name : std::string();
}

SoundClash FindSoundClash(const std::vector<std::string>& searchPath, const std::string& userFolder,
                          std::string_view name) {
  const std::string file = std::string(name) + std::string(kSoundExtension);
  const auto user = std::find(searchPath.begin(), searchPath.end(), userFolder);
  // The first folder holding the name decides. With folders A, user, B, a match in A is Hidden, in
  // the user's Replaces, in B Hides; if userFolder is not in searchPath, a match is Hides.
  for (auto dir = searchPath.begin(); dir != searchPath.end(); ++dir) {
    const std::string match = FindNoCase(*dir, file);
    if (match.empty()) continue;
    SoundClash clash;
    clash.path = *dir + "/" + match;
    clash.kind = dir == user                              ? SoundClash::Kind::Replaces
                 : user != searchPath.end() && dir < user ? SoundClash::Kind::Hidden
                                                          : SoundClash::Kind::Hides;
    return clash;
  }
  return {};
}

}  // namespace chv
