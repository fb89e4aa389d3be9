#include "engine/sound_check.h"

#include <vector>

namespace chv {

namespace {

SoundVerdict Refused(std::string text, std::string caption, std::string file, std::string reason) {
  return {SoundVerdict::Kind::Unusable, std::move(text), std::move(caption), std::move(file),
          std::move(reason)};
}

}  // namespace

std::string SoundVerdict::Message() const {
  return text + "\n" + file + ": " + reason;
}

SoundVerdict ExamineSound(SoundFiles& files, std::string_view soundName, ChvFile& file) {
  file = ChvFile{};
  const std::string name(soundName);
  // A longer name would be cut to another sound's name (and play that one instead).
  if (name.empty() || name.size() > kSoundNameMax)
    return Refused(
        "can't open .chv file", "Chirrava initdat", name + ".chv",
        name.empty() ? "the sound has no name"
                     : "a sound name has at most " + std::to_string(kSoundNameMax) + " characters");
  std::vector<uint8_t> bytes;
  SoundFileReport report;
  if (!files.Read(name + ".chv", bytes, report))
    return Refused("can't open .chv file", "Chirrava initdat", report.file, report.reason);

  ChvFault fault;
  const bool parsed = ParseChv(bytes, file, fault);
  if (fault.tooNew)
    return {SoundVerdict::Kind::TooNew, "This sound requires an updated version of Chirrava.",
            "Chirrava bnplay", report.file,
            "format version " + std::to_string(file.version) + "; this program plays 0 and 1"};
  if (!parsed) return Refused(fault.text, fault.caption, report.file, fault.detail);
  const std::vector<ChvProblem> problems = FindChvProblems(file);
  if (!problems.empty()) {
    std::string where = ProblemPlace(file, problems.front(), fault.detail);
    return Refused(problems.front().text, "Chirrava initdat", report.file,
                   where.empty() ? "a limit of the format is broken" : std::move(where));
  }
  SoundVerdict usable;
  usable.kind = SoundVerdict::Kind::Usable;
  usable.file = report.file;
  return usable;
}

SoundVerdict ExamineSound(SoundFiles& files, std::string_view soundName) {
  ChvFile ignored;
  return ExamineSound(files, soundName, ignored);
}

}  // namespace chv
