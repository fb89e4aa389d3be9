#pragma once
// Saves the settings while the program runs, not only when it closes: a few seconds after the
// last change, and at once when the sound stops, with the same one-document write under the
// file's update lock as closing. A display that goes away (Qt ends the program at once on a
// broken X connection) or a session that ends without asking then costs at most the changes
// of the last few seconds.
//
// Changes are seen rather than announced: each time the event loop is about to wait, the
// record is compared with the one seen last, so every way of changing a setting counts (the
// panel, the menus, the Preferences, Open Settings, the media controls) and none has to
// remember to say so. The writes run on a thread of the keeper's own: the update lock may
// wait for another writer and the sync for the disk, and neither may hold up the window.
// They are silent; a failure is left to the write at close, which reports it as ever.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/ini/profile_files.h"
#include "settings/settings.h"

namespace chv {

class SettingsKeeper final : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultDelay{3000};

  // Keeps settings in fileName (resolved by files). settings and files outlive the keeper, and
  // files is also used from the keeper's thread. playing: whether the sound plays now.
  SettingsKeeper(const TSettings& settings, ProfileFiles& files, std::string fileName,
                 std::function<bool()> playing, std::chrono::milliseconds delay = kDefaultDelay);
  // Waits for a write under way; one queued but not begun is dropped.
  ~SettingsKeeper() override;

  // Starts (or resumes) watching. written: whether the file holds the record as it stands
  // (just read from it, or just written); when not, the next stop writes it.
  void Resume(bool written);
  // Before the program writes the file itself: stops watching, drops a write not yet begun
  // and waits for one under way, so that the program's write is the last.
  void Pause();

  // A write is due: a change is waiting for its delay to pass.
  bool Due() const { return timer_.isActive(); }
  // A delay already running starts again with the new length.
  void SetDelay(std::chrono::milliseconds delay) { timer_.setInterval(delay); }
  // Until every write queued so far is done, and its outcome taken in.
  void WaitIdle();

 private:
  void Look();
  void Queue();
  void WriterLoop();

  const TSettings& settings_;
  ProfileFiles& files_;
  const std::string fileName_;
  std::function<bool()> playing_;
  QTimer timer_;
  bool watching_ = false;
  bool wasPlaying_ = false;
  TSettings seen_;                  // the record at the last look
  std::optional<TSettings> saved_;  // what the file holds as far as known; none after a failure

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<TSettings> queued_;
  bool busy_ = false;
  bool failed_ = false;  // the last write failed and the UI thread has not seen it yet
  bool quit_ = false;
  std::thread writer_;
};

}  // namespace chv
