#pragma once
// The live wave output over libpulse's own stream interface, for PulseAudio and for any server
// of its protocol (PipeWire's included), with the waveOut semantics of wave.h.
//
// Why not SDL here. The cost of live playback is set by the server's buffer: with 30 ms the
// server wakes itself and us hundreds of times a second. This device keeps kBufferMs in the
// server and leaves the request size to it (it then lets the sink hold most of the buffer),
// so both sides wake a few times a second. A large buffer is only acceptable because this interface
// can take back what the server holds:
//  - Reset overwrites the queued audio from kStopLeadMs past the play position with a fade of
//    DescriptorMixer::kRampFrames and silence, so a stop is heard within a few tens of ms and
//    never ends on a step;
//  - per-buffer volumes stay exact however far ahead the mixer runs, because the mixer stops
//    at the end of every descriptor until the user-interface thread has answered its finish
//    (see "Finishes" below): the volume the answer sets is applied from exactly that point,
//    as the offline device does; an answer that comes after the mixer had to go on is mixed
//    in again over what the server holds;
//  - the master fade (wave.h) goes on the frames as they are sent, so the ring keeps them as
//    mixed; a new fade sends what the server holds again from kStopLeadMs past the play
//    position, so it is heard when asked rather than a buffer later.
//
// Threads. Every call below runs on the user-interface thread (live_output.h). libpulse's
// threaded main loop runs the server's requests on its own thread. Both sides share the
// device's state under the main loop's lock, which that thread holds only while it dispatches
// (never while waiting for the server), so taking it on the UI thread costs microseconds. The
// device's AheadMixer (ahead_mixer.h) mixes on whichever thread holds the lock into a ring of
// the frames mixed lately, from which a stop takes the frames it fades and into which a late
// volume is mixed again (the ring holds the mixer's own frames, before the master gain).
//
// Finishes. A descriptor finishes when it has been mixed, not when it is heard: up to
// kBufferMs earlier. The order of finishes, volumes and refills is the order of the queue, as
// before. The mixer does not start the next descriptor until every finish it reported has
// been delivered by Pump, unprepared by its receiver (MM_WOM_DONE's handler does that first),
// and a later Pump has run, which happens only once the UI thread's handlers have returned
// to the event loop: so the handler's volume and refill are in place first. A receiver that
// has not answered for kStallMs (a modal dialog, a stalled UI) is not waited for once the
// server holds less than half its buffer: the mixer goes on, so the server never runs dry,
// and keeps a mark at every boundary it passes unanswered. When the answer to such a finish
// sets a volume (between the unprepare of that descriptor and the next one's, or the next
// Pump), the mixer goes back to the mark, mixes the ring again with the new volume from the
// boundary (or, where the server has played it already, from kStopLeadMs past the play
// position as libpulse interpolates it, ramped in), and what changed is written over what
// the server holds, as Reset does (AheadMixer says when this cannot be done and the volume
// comes late). When the first mark is taken the server is asked where it plays, without
// waiting for the reply, so that the interpolated play position is fresh when the answer
// comes; without a play position nothing the server holds is rewritten.
//
// Bounds. Open waits for the server at most kOpenTimeoutMs (less when the interrupt
// descriptor becomes readable), and a stop at most kTimingWaitMs for the play position (a
// healthy server answers in well under a millisecond); nothing else waits for it. A closed
// stream is disconnected once its fade has been heard, in the background; the destructor
// gives that at most kRetireWaitMs. A frozen server costs a failed Open or a click, never a
// hang; a dead one is reported as UM_DEVICELOST.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/process/event_fd.h"
#include "platform/wave/live_output.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace chv {

class PulseDevice;

class PulseWaveOut final : public LiveOutput {
 public:
  static constexpr uint32_t kBufferMs = 2000;
  static constexpr uint32_t kStopLeadMs = 20;
  static constexpr uint32_t kStartMs = 50;  // buffered before the server starts playing
  static constexpr int kOpenTimeoutMs = 3000;
  static constexpr int kTimingWaitMs = 50;
  static constexpr uint32_t kStallMs = 500;
  static constexpr int kRetireWaitMs = 500;

  // With a state of its own, or sharing that of the output that stands for it.
  PulseWaveOut();
  explicit PulseWaveOut(LiveOutputState& shared);
  ~PulseWaveOut() override;
  PulseWaveOut(const PulseWaveOut&) = delete;
  PulseWaveOut& operator=(const PulseWaveOut&) = delete;

  // Opens a stream on the server's default sink. One device at a time. MMSYSERR_NODRIVER
  // when no server answers at all (nothing listens where libpulse looks), so that the caller
  // can try another output; MMSYSERR_ALLOCATED when a server answered but the stream could
  // not be made in time.
  MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                const PCMWAVEFORMAT& format, MessagePoster& notify) override;
  // Always succeeds for device 0: whether a server answers is only known at Open.
  MMRESULT GetDevCaps(uint32_t deviceId) override;
  // SetVolume, SetMasterFade, CancelMasterFade and Pump are LiveOutput's. A volume applies
  // from the descriptor whose finish's answer sets it ("Finishes"), or else from where the
  // mixer is, ramped in. A master fade is counted from the play position; what the server
  // already holds is sent again with the new gain from kStopLeadMs past it, so it is heard
  // within that lead, not a buffer later. Pump delivers every finished descriptor, lets the
  // mixer go on, and reports a lost device.

 private:
  friend class PulseDevice;
  struct Retired;
  MMRESULT Connect();
  // Main loop lock held: disconnects `stream` once `seconds` have passed.
  void Retire(pa_stream* stream, double seconds);
  static void RetireNow(void* retired);
  void Detach(PulseDevice* device);

  EventFd retire_;  // signalled whenever a retired stream is gone
  PulseDevice* open_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  std::vector<Retired*> retired_;  // closed streams not yet disconnected
};

}  // namespace chv
