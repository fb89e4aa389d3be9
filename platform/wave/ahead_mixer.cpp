#include "platform/wave/ahead_mixer.h"

#include <algorithm>

namespace chv {

AheadMixer::AheadMixer(const PCMWAVEFORMAT& format, uint32_t volume)
    : mixer_(format), volume_(volume), ring_(2, 0) {
  mixer_.SetVolume(volume);  // nothing queued: at once
  finished_.reserve(DescriptorMixer::kCapacity);
  posted_.reserve(DescriptorMixer::kCapacity);
  marks_.reserve(DescriptorMixer::kCapacity);
}

void AheadMixer::Allocate(uint64_t frames) {
  ringFrames_ = std::max<uint64_t>(frames, 1);
  ring_.assign(2 * ringFrames_, 0);
}

const int16_t* AheadMixer::Frames(uint64_t from, uint64_t& frames) const {
  const uint64_t at = from % ringFrames_;
  frames = std::min(frames, ringFrames_ - at);
  return &ring_[2 * at];
}

void AheadMixer::BreakLoop() {
  mixer_.BreakLoop();
  DropMarks();
}

AheadMixer::Mixed AheadMixer::Mix(uint64_t target, bool goOn, uint64_t now) {
  Mixed mixed;
  while (rendered_ < target && mixer_.Queued() > 0) {
    if (!Answered()) {
      if (!goOn) break;
      if (boundary_ && MarkBoundary()) mixed.marked = true;
    }
    const uint64_t at = rendered_ % ringFrames_;
    const auto n = static_cast<uint32_t>(
        std::min<uint64_t>({target - rendered_, ringFrames_ - at, uint64_t{1} << 20}));
    boundary_ = nullptr;
    rendered_ += mixer_.Render(&ring_[2 * at], n, true, [&](WAVEHDR* h) {
      if (Answered()) stoppedAt_ = now;
      finished_.push_back(h);
      boundary_ = h;
      mixed.finished = true;
    });
  }
  return mixed;
}

// The mixer is about to go on past the finish of boundary_ before its answer is complete.
// The answer may set the volume that belongs from here: keep the mixer's state here. True
// when this is the first mark.
bool AheadMixer::MarkBoundary() {
  const WAVEHDR* header = boundary_;
  boundary_ = nullptr;
  if (header != answering_ && !Unanswered(header)) return false;  // answered: nothing to come
  const bool first = marks_.empty();
  if (marks_.size() == DescriptorMixer::kCapacity) marks_.erase(marks_.begin());
  marks_.push_back(Mark{rendered_, mixer_.Finishes(), header, mixer_.TakeCheckpoint()});
  if (header == answering_) DropAnsweredMarks();  // its answer runs: it is the first
  return first;
}

void AheadMixer::TakeFinished(std::vector<WAVEHDR*>& out) {
  out.insert(out.end(), finished_.begin(), finished_.end());
  posted_.insert(posted_.end(), finished_.begin(), finished_.end());
  finished_.clear();
}

bool AheadMixer::Unprepared(const WAVEHDR* header) {
  const auto it = std::find(posted_.begin(), posted_.end(), header);
  if (it == posted_.end()) return false;
  posted_.erase(it);
  ++answered_;
  // Finishes are answered in the order they were reported (each receiver unprepares its
  // descriptor first), and a descriptor is refilled only in its own answer: so a volume set
  // now belongs from that finish on, and every descriptor queued from there on still holds
  // what it played.
  answering_ = header;
  DropAnsweredMarks();
  return true;
}

void AheadMixer::AnswersOver() {
  answered_ = 0;
  answering_ = nullptr;
  DropAnsweredMarks();
}

void AheadMixer::DropMarks() {
  marks_.clear();
  answering_ = nullptr;
  boundary_ = nullptr;
}

// Whether `header` has finished and its answer has not begun.
bool AheadMixer::Unanswered(const WAVEHDR* header) const {
  return std::find(finished_.begin(), finished_.end(), header) != finished_.end() ||
         std::find(posted_.begin(), posted_.end(), header) != posted_.end();
}

// Drops the marks whose answers are over: those whose finish no longer waits for its answer,
// but the one being answered.
void AheadMixer::DropAnsweredMarks() {
  std::erase_if(marks_,
                [&](const Mark& m) { return m.header != answering_ && !Unanswered(m.header); });
}

// The first mark, when the answer running now is its finish's.
const AheadMixer::Mark* AheadMixer::AnsweredMark() const {
  return answering_ && !marks_.empty() && marks_.front().header == answering_ ? &marks_.front()
                                                                              : nullptr;
}

std::optional<uint64_t> AheadMixer::SetVolume(uint32_t value, std::optional<uint64_t> splice) {
  volume_ = value;
  if (splice) {
    if (const std::optional<uint64_t> changed = Remix(value, *splice)) return changed;
  }
  mixer_.SetVolume(value);
  // The volume applies from where the mixer is, past every mark: a rewind to one of them
  // would lose it.
  DropMarks();
  return std::nullopt;
}

// The answer to the finish at the first mark has set `value`. Mixes the ring again from that
// mark with it, as if the mixer had waited there: from the mark itself while the server has
// not played it, or else from the splice with the mixer's ramp, so that what is heard never
// steps. Frames before the splice come out as they were. Later marks are taken again on the
// way, as their gains change; those before the splice move to it. Returns the splice, or
// nullopt, with nothing changed, when the mixer cannot go back there.
std::optional<uint64_t> AheadMixer::Remix(uint32_t value, uint64_t splice) {
  const Mark* mark = AnsweredMark();
  if (!mark) return std::nullopt;
  const uint64_t begin = mark->frame;
  const uint64_t end = rendered_;
  const uint64_t endFinishes = mixer_.Finishes();
  splice = std::clamp(splice, begin, end);
  if (!mixer_.Rewind(mark->checkpoint)) return std::nullopt;
  uint64_t at = begin;
  size_t next = marks_.size();  // up to the splice: no mark is taken again
  RenderAgain(at, splice, next);
  mixer_.SetVolume(value);
  for (next = 1; next < marks_.size() && marks_[next].frame <= splice; ++next) {
    marks_[next].frame = splice;
    marks_[next].finishes = mixer_.Finishes();
    marks_[next].checkpoint = mixer_.TakeCheckpoint();
  }
  RenderAgain(at, end, next);
  // Descriptors of no length that had finished right at the end finish again too.
  while (mixer_.Finishes() < endFinishes) {
    const uint64_t before = mixer_.Finishes();
    mixer_.Render(Frame(at), 0, true, [&](WAVEHDR* h) { finished_.push_back(h); });
    if (mixer_.Finishes() == before) break;
  }
  return splice;
}

// For Remix: renders the ring again from `at` to `to`, stopping at each mark from `next` on
// to take it again where the mixer stands as it did when it was taken (the same frame, the
// same finishes). A mark that cannot be met again is dropped: its answer then applies where
// the mixer is.
void AheadMixer::RenderAgain(uint64_t& at, uint64_t to, size_t& next) {
  for (;;) {
    while (next < marks_.size()) {
      Mark& m = marks_[next];
      if (m.frame > at || (m.frame == at && m.finishes > mixer_.Finishes())) break;
      if (m.frame == at && m.finishes == mixer_.Finishes()) {
        m.checkpoint = mixer_.TakeCheckpoint();
        ++next;
      } else {
        marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(next));
      }
    }
    if (at >= to) return;
    uint64_t stop = to;
    if (next < marks_.size()) stop = std::min(stop, std::max(marks_[next].frame, at + 1));
    const uint64_t ringAt = at % ringFrames_;
    const auto n = static_cast<uint32_t>(
        std::min<uint64_t>({stop - at, ringFrames_ - ringAt, uint64_t{1} << 20}));
    // Finishes up to the end were reported when these frames were first mixed: none is new.
    at += mixer_.Render(&ring_[2 * ringAt], n, true, [&](WAVEHDR* h) { finished_.push_back(h); });
  }
}

void AheadMixer::FadeOut(uint64_t start, uint64_t end, bool mix) {
  const uint64_t fadeEnd = start + kRampFrames;
  while (rendered_ < fadeEnd && mixer_.Queued() > 0 && mix) {
    const uint64_t at = rendered_ % ringFrames_;
    const auto n = static_cast<uint32_t>(std::min(fadeEnd - rendered_, ringFrames_ - at));
    rendered_ +=
        mixer_.Render(&ring_[2 * at], n, false, [&](WAVEHDR* h) { finished_.push_back(h); });
  }
  for (uint64_t f = rendered_; f < end; ++f) Frame(f)[0] = Frame(f)[1] = 0;
  for (uint32_t i = 0; i < kRampFrames; ++i) {
    int16_t* p = Frame(start + i);
    const int32_t left = static_cast<int32_t>(kRampFrames - 1 - i);
    p[0] = static_cast<int16_t>(p[0] * left / static_cast<int32_t>(kRampFrames));
    p[1] = static_cast<int16_t>(p[1] * left / static_cast<int32_t>(kRampFrames));
  }
  for (uint64_t f = fadeEnd; f < end; ++f) Frame(f)[0] = Frame(f)[1] = 0;
  // New frames replace the silence from the end of the fade on.
  rendered_ = fadeEnd;
}

void AheadMixer::Clear(std::vector<WAVEHDR*>& back) {
  // Every finish mixed and not taken, however it came (a Mix, the fade), is older than what
  // is still queued.
  back.insert(back.end(), finished_.begin(), finished_.end());
  finished_.clear();
  mixer_.Clear([&](WAVEHDR* h) { back.push_back(h); });
  posted_.clear();
  answered_ = 0;
  DropMarks();
  mixer_.SetVolume(volume_);
}

}  // namespace chv
