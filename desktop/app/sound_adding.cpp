/*
 * Copies a sound file into the user's sound folder and returns the name it can be chosen by, or an
 * empty string when it is refused, cancelled or cannot be written. Add derives the name from the
 * path, reads and judges the file, then looks for a sound that already has that name. If one
 * exists with different contents, Ask lets the user decide, and the answer settles the final name
 * and target. Write comes last, so a refusal or a cancel leaves the disk as it was.
 */
#include "desktop/app/sound_adding.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <cstring>

#include "control/added_sound.h"
#include "desktop/kit/translation.h"
#include "engine/sound_check.h"
#include "platform/files/replacement_file.h"

namespace chv {

// The macro only marks the text for translation and leaves the English source here; Translated
// looks it up when the box is built.
const char* const SoundAdding::kReplace = QT_TRANSLATE_NOOP("chv::SoundAdding", "&Replace");
const char* const SoundAdding::kKeepBoth = QT_TRANSLATE_NOOP("chv::SoundAdding", "&Keep Both");

namespace {

// Each refusal's box ends with this line.
UiText NothingAdded(UiText why) {
  return CHV_TEXT("chv::SoundAdding", "%1\nNothing was added to your sounds.").Arg(std::move(why));
}

QString Translated(const char* source) {
  return QCoreApplication::translate("chv::SoundAdding", source);
}

// The one file given, whatever name the loader asks for, read once (as a regular file only)
// and kept, so that what is written is exactly what was judged.
class GivenFile final : public SoundFiles {
 public:
  explicit GivenFile(std::string path) : path_(std::move(path)) {}
  using SoundFiles::Read;
  bool Read(const std::string&, std::vector<uint8_t>& out, SoundFileReport& report) override {
    // The report carries the real path, since the name asked for is ignored and a message should
    // point at the file the user gave.
    report = {path_, {}};
    if (!ReadWholeFile(path_, kMaxSoundFileBytes, bytes_, &report.reason)) return false;
    out = bytes_;
    return true;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
};

// For display only: bytes that are not valid UTF-8 are replaced, so the result must not be turned
// back into a path.
QString Text(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The text before the last slash: "/a/b.chv" gives "/a", and a bare "b.chv" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Makes folder and whatever leads to it that is missing, for this user alone (as the XDG
// folders are made); false with the reason.
bool MakeFolder(const std::string& folder, UiText& error) {
  // Each pass makes one more level: "/home/u/sounds" tries "/home", "/home/u", then the whole
  // path, where find returns npos and the loop ends. Starting at 1 skips the leading slash, which
  // would give an empty part. Levels that exist are passed over and keep their permissions.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = PathAndReason(part, OsReason(errno));
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports when a plain file has that name, so the end result is
  // checked. stat follows links, so a link to a folder is accepted.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = PathAndReason(folder, CHV_TEXT("chv::SoundAdding", "not a folder"));
    return false;
  }
  return true;
}

}  // namespace

std::string SoundAdding::Add(const std::string& path) {
  auto refuse = [&](const SoundVerdict& verdict) {
    boxes_.Show(NothingAdded(verdict.Message()), verdict.caption);
    return std::string();
  };
  if (userFolder_.empty()) {
    boxes_.Show(NothingAdded(CHV_TEXT("chv::SoundAdding",
                                      "There is no folder for your sounds (HOME is not set).")),
                UiText::Verbatim("Chirrava"), MessageIcon::Warning);
    return {};
  }
  std::string name = SoundNameOfFile(path);
  if (name.empty())
    return refuse({SoundVerdict::Kind::Unusable, CHV_TEXT("Engine", "can't open .chv file"),
                   CHV_TEXT("Engine", "Chirrava initdat"), path,
                   CHV_TEXT("chv::SoundAdding",
                            "a sound's file is named NAME.chv, without "
                            "\"..\" or control characters")});
  // Read and judged exactly as loading it would read and judge it.
  GivenFile given(path);
  if (const SoundVerdict verdict = ExamineSound(given, name); !verdict.Usable())
    return refuse(verdict);
  // Refers into given, which lives until Add returns. Both the comparison and the write use these
  // bytes, so the file is not read again.
  const std::vector<uint8_t>& bytes = given.Bytes();

  std::string target = userFolder_ + "/" + name + ".chv";
  // The search covers all the sound folders, so the sound found may lie outside the user's own.
  if (const std::string existing = files_.Find(name + ".chv"); !existing.empty()) {
    std::vector<uint8_t> existingBytes;
    // An existing file that cannot be read counts as different, and the user is asked.
    if (SameFile(existing, path) ||
        (ReadWholeFile(existing, kMaxSoundFileBytes, existingBytes) && existingBytes == bytes))
      return name;  // nothing would change: it is chosen as it is
    const std::vector<std::string>& dirs = files_.Directories();
    // A folder's place in the search order; one that is not in the list gets dirs.size(), after
    // all the others.
    const auto position = [&dirs](const std::string& dir) {
      const auto it = std::find(dirs.begin(), dirs.end(), dir);
      return it == dirs.end() ? dirs.size() : static_cast<size_t>(it - dirs.begin());
    };
    // If the user's folder is at 1, a sound at 0 would still be found first and cannot be
    // replaced, while one at 1 or 2 can. If the user's folder is not in the list at all, Replace
    // is not offered.
    const size_t existingAt = position(FolderOf(existing));
    const size_t userAt = position(userFolder_);
    // A sound in a folder looked in before the user's (the current folder) would still be
    // the one found under that name.
    const bool canReplace = userAt < dirs.size() && existingAt >= userAt;
    std::vector<std::string> listed = files_.List();
    std::string second = SecondSoundName(name, listed);
    // Each name found taken joins the list, so that the next call to SecondSoundName avoids it
    // too.
    while (!files_.Find(second + ".chv").empty()) {  // a folder, say, that the list leaves out
      listed.push_back(second);
      second = SecondSoundName(name, listed);
    }
    switch (Ask(name, existing, path, second, canReplace)) {
      // When the existing sound is in a later folder, target stays in the user's folder: the new
      // file is found first and the old one is left alone.
      case Answer::Replace:
        // The user's own file keeps its spelling of the name.
        if (existingAt == userAt) target = existing;
        break;
      case Answer::KeepBoth:
        name = second;
        target = userFolder_ + "/" + name + ".chv";
        break;
      case Answer::Cancel:
        return {};
    }
  }
  if (!Write(target, bytes)) return {};
  return name;
}

SoundAdding::Answer SoundAdding::Ask(const std::string& name, const std::string& existing,
                                     const std::string& path, const std::string& secondName,
                                     bool canReplace) {
  const QString folder = Text(FolderOf(existing));
  // Both values go in through one arg() call, so a "%2" inside a sound's name stays as it is;
  // chained calls would fill it in.
  QString text =
      QCoreApplication::translate("chv::SoundAdding", "A sound named \"%1\" is already in %2.")
          .arg(Text(name), folder) +
      QStringLiteral("\n\n");
  if (!canReplace)
    text += QCoreApplication::translate(
                "chv::SoundAdding",
                "That folder is looked in first, so the one in %1 cannot take its place. Keep "
                "both, the new one as \"%2\"?")
                .arg(Text(path), Text(secondName));
  else if (FolderOf(existing) == userFolder_)
    text += QCoreApplication::translate(
                "chv::SoundAdding",
                "Replace it with the one in %1, or keep both, the new one as \"%2\"?")
                .arg(Text(path), Text(secondName));
  else
    text += QCoreApplication::translate(
                "chv::SoundAdding",
                "Use the one in %1 instead of it (which stays where it is), or keep both, the "
                "new one as \"%2\"?")
                .arg(Text(path), Text(secondName));
  QMessageBox box(QMessageBox::Question, QStringLiteral("Chirrava"), text, QMessageBox::NoButton,
                  owner_);
  // Null when replacing is not possible. clickedButton() can be null as well, so the test after
  // exec checks replace first; otherwise two nulls would compare equal and count as Replace.
  QAbstractButton* replace =
      canReplace ? box.addButton(Translated(kReplace), QMessageBox::DestructiveRole) : nullptr;
  QPushButton* keep = box.addButton(Translated(kKeepBoth), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  // Enter keeps both and Escape cancels, so neither key replaces a sound.
  box.setDefaultButton(keep);
  box.setEscapeButton(cancel);
  box.exec();
  // No button at all: the box was closed for the program's end.
  if (replace && box.clickedButton() == replace) return Answer::Replace;
  if (box.clickedButton() == keep) return Answer::KeepBoth;
  return Answer::Cancel;
}

bool SoundAdding::Write(const std::string& target, const std::vector<uint8_t>& bytes) {
  UiText error;
  ReplacementFile file;
  // The order matters: the folder must exist before the file is opened in it, and Commit is
  // reached only if every byte was accepted, so a short write never becomes the sound.
  const bool written = MakeFolder(userFolder_, error) && file.Open(target, error) &&
                       std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size() &&
                       file.Commit(error);
  if (!written) {
    // A short fwrite leaves error empty, unlike a MakeFolder failure, so the reason is taken from
    // errno.
    if (error.Empty()) error = PathAndReason(target, OsReason(errno));
    boxes_.Show(CHV_TEXT("chv::SoundAdding", "The sound could not be added to your sounds.\n%1")
                    .Arg(std::move(error)),
                UiText::Verbatim("Chirrava"), MessageIcon::Warning);
  }
  return written;
}

}  // namespace chv
