/*
 * Turns a sound's name into a verdict by passing it through stages: name length, file read, parse,
 * then the format's limits. The first stage that fails decides the text, caption and reason, and
 * later ones do not run. Nothing is shown here; initdat puts the verdict's message in a box, or
 * stays silent for a too-new file and leaves that to bnplay.
 */
#include "engine/sound_check.h"

#include <vector>

namespace chv {

namespace {

SoundVerdict Refused(UiText text, UiText caption, std::string file, UiText reason) {
  return {SoundVerdict::Kind::Unusable, std::move(text), std::move(caption), std::move(file),
          std::move(reason)};
}

}  // namespace

UiText SoundVerdict::Message() const {
  return CHV_TEXT("Engine", "%1\n%2").Arg(text).Arg(PathAndReason(file, reason));
}

SoundVerdict ExamineSound(SoundFiles& files, std::string_view soundName, ChvFile& file) {
  // Cleared before the first check, so an early refusal cannot leave a previous sound's rules or
  // samples with the caller.
  file = ChvFile{};
  const std::string name(soundName);
  // A longer name would be cut to another sound's name (and play that one instead).
  if (name.empty() || name.size() > kSoundNameMax)
    return Refused(CHV_TEXT("Engine", "can't open .chv file"), CHV_TEXT("Engine", "Chirrava initdat"),
                   name + ".chv",
                   name.empty() ? CHV_TEXT("Engine", "the sound has no name")
                                : CHV_TEXT("Engine", "a sound name has at most %1 characters")
                                      .Arg(std::to_string(kSoundNameMax)));
  std::vector<uint8_t> bytes;
  SoundFileReport report;
  if (!files.Read(name + ".chv", bytes, report))
    return Refused(CHV_TEXT("Engine", "can't open .chv file"), CHV_TEXT("Engine", "Chirrava initdat"),
                   report.file, report.reason);

  ChvFault fault;
  const bool parsed = ParseChv(bytes, file, fault);
  // Tested before the parse result, because a too-new file needs its own kind: as a plain parse
  // failure it would get a box at load.
  if (fault.tooNew)
    return {SoundVerdict::Kind::TooNew,
            CHV_TEXT("Engine", "This sound requires an updated version of Chirrava."),
            CHV_TEXT("Engine", "Chirrava bnplay"), report.file,
            CHV_TEXT("Engine", "format version %1; this program plays 0 and 1")
                .Arg(std::to_string(file.version))};
  if (!parsed) return Refused(fault.text, fault.caption, report.file, fault.detail);
  const std::vector<ChvProblem> problems = FindChvProblems(file);
  // Only the first problem is reported, even when several limits are broken.
  if (!problems.empty()) {
    UiText where = ProblemPlace(file, problems.front(), fault.detail);
    return Refused(problems.front().text, CHV_TEXT("Engine", "Chirrava initdat"), report.file,
                   where.Empty() ? CHV_TEXT("Engine", "a limit of the format is broken")
                                 : std::move(where));
  }
  // A verdict starts as Unusable, so success has to be set explicitly.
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
