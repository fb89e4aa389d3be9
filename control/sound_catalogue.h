#pragma once
// The sounds a list offers, and which of them can be played. Listing the sound folders costs
// one directory read each; knowing whether a file plays costs reading the file, and a folder
// may hold hundreds. So the list is shown at once, an entry is checked on the spot where an
// answer is needed now (the start-up's choice of a sound, which may pass over a broken file),
// and the rest on a thread of the catalogue's own, each answer reported as it comes. A file
// is judged exactly as loading it would judge it (ExamineSound).
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/sound_files.h"

namespace chv {

class SoundCatalogue {
 public:
  enum class State {
    Unchecked,
    Usable,
    Unusable,  // loading it fails, or it needs a newer program
    Gone,      // no longer in the sound folders, but still what the list has chosen
  };
  struct Entry {
    std::string name;  // the file's own name bytes, without ".chv"
    State state = State::Unchecked;
    UiText why;       // for an unusable entry: what loading it says, two lines
  };

  // files is read on the catalogue's thread as well as the caller's, so its Read must allow
  // being called from two threads at once (the search path's does).
  explicit SoundCatalogue(SoundFiles& files) : files_(files) {}
  // Stops the checking thread: the file being read is finished, no other is begun.
  ~SoundCatalogue();
  SoundCatalogue(const SoundCatalogue&) = delete;
  SoundCatalogue& operator=(const SoundCatalogue&) = delete;

  // A new list, nothing known of it yet. A check of the old one is stopped first.
  void Reset(std::vector<std::string> names);

  size_t Size() const { return names_.size(); }
  const std::vector<std::string>& Names() const { return names_; }
  // Entry i as far as it is known now.
  Entry At(size_t i) const;
  // Whether entry i can be played, checked now, on the calling thread, if nobody has yet.
  bool Usable(size_t i);
  // Entry i is not in the folders (the list keeps it while it is chosen): it is not read,
  // and it is not usable. Before the check starts.
  void MarkGone(size_t i);

  // Checks every entry not known yet, in list order, on the catalogue's thread, and calls
  // checked(i) there after each. Entries that an earlier check or Usable answered are not
  // read again. Called again, it first stops the check under way.
  void CheckInBackground(std::function<void(size_t)> checked);
  // Until the background check has gone through the list (or was stopped).
  void WaitChecked();

 private:
  void Stop();
  void Check(size_t i);

  SoundFiles& files_;
  std::vector<std::string> names_;  // changed only by Reset, with no check running
  mutable std::mutex mutex_;
  std::vector<State> states_;
  std::vector<UiText> whys_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace chv
