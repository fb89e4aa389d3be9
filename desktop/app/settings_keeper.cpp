/*
 * Compares the settings record with the copy seen last whenever the event loop is about to block,
 * and has changes written by a second thread. Control passes from Look, usually by way of the
 * timer, to Queue, which leaves a copy in queued_ for WriterLoop. mutex_ guards queued_, busy_,
 * failed_ and quit_; the other changing members belong to the UI thread. Nothing is watched before
 * Resume.
 */
#include "desktop/app/settings_keeper.h"

#include <QAbstractEventDispatcher>

#include "platform/ini/profile_store.h"
#include "settings/settings_io.h"

namespace chv {

// The thread starts within the initialiser list, so writer_ must stay the last member declared:
// WriterLoop uses the mutex, the condition and the flags at once.
SettingsKeeper::SettingsKeeper(const TSettings& settings, ProfileFiles& files, std::string fileName,
                               std::function<bool()> playing, std::chrono::milliseconds delay)
    : settings_(settings),
      files_(files),
      fileName_(std::move(fileName)),
      playing_(std::move(playing)),
      writer_([this] { WriterLoop(); }) {
  timer_.setSingleShot(true);
  timer_.setInterval(delay);
  connect(&timer_, &QTimer::timeout, this, &SettingsKeeper::Queue);
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &SettingsKeeper::Look);
}

SettingsKeeper::~SettingsKeeper() {
  {
    std::lock_guard lock(mutex_);
    queued_.reset();
    quit_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void SettingsKeeper::Resume(bool written) {
  seen_ = settings_;
  saved_ = written ? std::optional<TSettings>(settings_) : std::nullopt;
  wasPlaying_ = playing_();
  watching_ = true;
}

void SettingsKeeper::Pause() {
  watching_ = false;
  timer_.stop();
  std::unique_lock lock(mutex_);
  queued_.reset();
  wake_.wait(lock, [this] { return !busy_; });
}

void SettingsKeeper::WaitIdle() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !busy_ && !queued_; });
  if (failed_) saved_.reset();
  failed_ = false;
}

void SettingsKeeper::Look() {
  if (!watching_) return;
  {
    std::lock_guard lock(mutex_);
    if (failed_) saved_.reset();
    failed_ = false;
  }
  // With Volume saved as 40, a move to 50 starts the timer; a move back to 40 before it fires
  // matches saved_ again and stops it, so nothing is written.
  if (!(settings_ == seen_)) {
    seen_ = settings_;
    // Every change starts the delay again: a slider dragged for a while is written once.
    if (saved_ && *saved_ == settings_)
      timer_.stop();
    else
      timer_.start();
  }
  const bool playing = playing_();
  if (wasPlaying_ && !playing && !(saved_ && *saved_ == settings_)) Queue();
  wasPlaying_ = playing;
}

void SettingsKeeper::Queue() {
  timer_.stop();
  if (!watching_) return;
  {
    std::lock_guard lock(mutex_);
    // There is one slot, so a newer record replaces one the writer has not begun.
    queued_ = settings_;
  }
  // Set before the write is done; if that fails, failed_ makes the next Look or WaitIdle clear it.
  saved_ = settings_;
  wake_.notify_all();
}

void SettingsKeeper::WriterLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return quit_ || queued_; });
    if (quit_) return;
    const TSettings record = std::move(*queued_);
    queued_.reset();
    busy_ = true;
    // Unlocked during the write, so the UI thread can queue another record meanwhile; the next
    // pass finds it without needing a wake-up.
    lock.unlock();
    ProfileStore store(files_);
    const bool stored = StoreSettings(store, record, fileName_);
    lock.lock();
    busy_ = false;
    failed_ = !stored;
    wake_.notify_all();
  }
}

}  // namespace chv
