#pragma once
// The mixing side of a device that mixes far ahead of what is heard and can rewrite what its
// server holds (the libpulse output, pulse_wave_out.h): a DescriptorMixer that mixes into a
// ring of the frames mixed lately, and the bookkeeping of the finishes in them and of their
// answers. It knows nothing of the server: the device says how far to mix, whether it may go
// on without an answer, and from which frame the server has not played yet; it sends what the
// ring holds. Plain data without locks: the device calls it under its own lock. It never
// blocks, and allocates only when it is made and in Allocate.
//
// Frames are counted from the device's start (stream frames); the ring keeps the last
// RingFrames() of them, and the older half of those is what may still be rewritten
// (Oldest()).
//
// Finishes and answers. A descriptor finishes when it has been mixed, not when it is heard.
// The mixer stops right after every finish until that finish has been answered: taken by
// TakeFinished (the device posts its MM_WOM_DONE), unprepared by its receiver (Unprepared:
// the answer begins; MM_WOM_DONE's handler does that first) and the answers are over
// (AnswersOver, once the receiver's handlers have returned to their event loop); Answered()
// says whether it may go on. So the volume the answer sets and the descriptor it refills are in
// place before the mixer goes on, and each volume applies from exactly its descriptor's start,
// as on the offline device.
//
// A late answer. Where the server would run dry first, the device lets the mixer go on
// unanswered (Mix with `goOn`). The mixer then keeps a mark at every boundary it passes with
// the finish there unanswered: the frame, the finishes so far, and a checkpoint of itself
// (DescriptorMixer::Checkpoint). Answers still come in queue order, and a descriptor is
// refilled only in its own answer, so while the answer to such a finish runs, every
// descriptor from its boundary on still holds what was mixed. A volume set then (SetVolume
// between the finish's Unprepared and the next one's, or AnswersOver) goes back to that mark
// and mixes the ring again from it with the new volume: from the mark itself where the server
// has not played it yet, or else from the splice frame the device gives (a little past what
// is heard), ramped in over DescriptorMixer::kRampFrames, so what is heard never steps. Later
// marks are taken again on the way, and those before the splice move to it. The finishes in
// the frames mixed again are not reported again. A volume comes late, applying from where the
// mixer is, only when that cannot be done: there is no mark for the answer that runs (it was
// answered in time, or dropped), the device gives no splice (it cannot rewrite the server
// now), the mixer refuses the checkpoint (DescriptorMixer::Rewind), or the volume is set
// outside an answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/wave/descriptor_mixer.h"
#include "platform/wave/wave.h"

namespace chv {

class AheadMixer {
 public:
  static constexpr uint32_t kRampFrames = DescriptorMixer::kRampFrames;

  // The format must satisfy IsPlayableFormat; `volume` is the channel volume to start at.
  AheadMixer(const PCMWAVEFORMAT& format, uint32_t volume);

  // Room for the last `frames` frames mixed; before anything is mixed.
  void Allocate(uint64_t frames);
  uint64_t RingFrames() const { return ringFrames_; }
  // Frames mixed so far: the ring holds those up to here.
  uint64_t Rendered() const { return rendered_; }
  // The oldest frame that may still be rewritten (the older half of the ring).
  uint64_t Oldest() const { return rendered_ > ringFrames_ / 2 ? rendered_ - ringFrames_ / 2 : 0; }
  // The ring's frames from `from` on, as interleaved stereo: `frames` is cut down to what lies
  // in one piece before the ring wraps.
  const int16_t* Frames(uint64_t from, uint64_t& frames) const;

  // Queues a descriptor behind the others; false when the mixer holds kCapacity already.
  bool Push(WAVEHDR& header) { return mixer_.Push(header); }
  size_t Queued() const { return mixer_.Queued(); }
  // A looping descriptor that is playing finishes its pass; the marks go, since mixing again
  // from one would make the loop whole again.
  void BreakLoop();

  // Every finish reported has been answered: the mixer may start the next descriptor.
  bool Answered() const { return finished_.empty() && posted_.empty() && answered_ == 0; }
  // When the mixer last stopped at a finish while every earlier one was answered, on the
  // caller's clock (as given to Mix): how long its receiver has had.
  uint64_t StoppedAt() const { return stoppedAt_; }

  struct Mixed {
    bool finished = false;  // a descriptor finished: the receiver has something to answer
    bool marked = false;    // the first mark was taken: ask the server where it plays, so
                            // that the play position is fresh when the answer comes
  };
  // Mixes on up to frame `target`, stopping right after a finish until it has been answered;
  // with `goOn`, past unanswered finishes, keeping a mark at each. `now` (any clock of the
  // caller's) is kept as StoppedAt() when the mixer stops at a finish.
  Mixed Mix(uint64_t target, bool goOn, uint64_t now);

  // Moves the finishes mixed and not yet delivered to the end of `out`, in queue order: the
  // device posts their MM_WOM_DONE.
  void TakeFinished(std::vector<WAVEHDR*>& out);
  // The receiver unprepared `header`. True when that begins the answer to its finish (it was
  // delivered and is unprepared for the first time since); the device wakes its event loop,
  // so that AnswersOver follows once the handlers have returned.
  bool Unprepared(const WAVEHDR* header);
  // The handlers have returned to their event loop: a volume set from now on belongs where
  // the mixer is, and the answers so far no longer hold it back.
  void AnswersOver();

  // Whether a volume set now would be mixed again from a mark: the answer running now is that
  // of a finish the mixer went past. The device then gives SetVolume a splice.
  bool AnswerMarked() const { return AnsweredMark() != nullptr; }
  // Sets the channel volume. With a splice (the first frame the device can still rewrite,
  // past what the server has played) and AnswerMarked(), mixes the ring again from the mark,
  // or from the splice where that is later, and returns the first frame that changed: the
  // device sends the ring again from there. Otherwise the volume applies from where the
  // mixer is (ramped in while anything is queued), and nothing mixed changes: nullopt.
  std::optional<uint64_t> SetVolume(uint32_t value, std::optional<uint64_t> splice);

  // A stop. First the device fades: with `mix`, the ring is mixed on to `start` +
  // kRampFrames (the descriptors that finish meanwhile join those mixed and not yet
  // delivered; without it, nothing is mixed), faded to silence over the kRampFrames from
  // `start`, and silent from there to `end`; new frames follow from the end of the fade...
  void FadeOut(uint64_t start, uint64_t end, bool mix);
  // ...then (Reset) every descriptor not yet delivered goes to `back`, in queue order: those
  // mixed to their end (whenever that was: a Mix between the fade and here finishes them
  // there too), then those still queued. The bookkeeping starts afresh at the volume last set.
  void Clear(std::vector<WAVEHDR*>& back);

 private:
  // A descriptor boundary the mixer went past before the finish there was answered.
  struct Mark {
    uint64_t frame;         // where the checkpoint was taken
    uint64_t finishes;      // the mixer's Finishes() there
    const WAVEHDR* header;  // whose finish waits for its answer
    DescriptorMixer::Checkpoint checkpoint;
  };

  int16_t* Frame(uint64_t f) { return &ring_[2 * (f % ringFrames_)]; }
  bool MarkBoundary();
  void DropMarks();
  bool Unanswered(const WAVEHDR* header) const;
  void DropAnsweredMarks();
  const Mark* AnsweredMark() const;
  std::optional<uint64_t> Remix(uint32_t value, uint64_t splice);
  void RenderAgain(uint64_t& at, uint64_t to, size_t& next);

  DescriptorMixer mixer_;
  uint32_t volume_;            // the channel volume last set, for the mixer after a stop
  std::vector<int16_t> ring_;  // the frames mixed lately, by stream frame modulo its size
  uint64_t ringFrames_ = 1;
  uint64_t rendered_ = 0;
  std::vector<WAVEHDR*> finished_;      // mixed, not yet delivered
  std::vector<WAVEHDR*> posted_;        // delivered, not yet unprepared
  size_t answered_ = 0;                 // unprepared since the answers were last over
  uint64_t stoppedAt_ = 0;              // see StoppedAt
  const WAVEHDR* boundary_ = nullptr;   // the mixer stands right after this one's finish
  std::vector<Mark> marks_;             // in stream order
  const WAVEHDR* answering_ = nullptr;  // whose finish's answer runs (until the next, or over)
};

}  // namespace chv
