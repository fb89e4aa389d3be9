#pragma once
// Bookkeeping every device shares: descriptor flags, the prepare / queue / unprepare rules and
// the delivery of MM_WOM_DONE. Sinks supply how queued descriptors are played.
#include "platform/wave/wave.h"

namespace chv {

class WaveDeviceBase : public WaveOutDevice {
 public:
  // The handle id is the process's next: no two devices of any outputs share one, so that a
  // late message of a device closed since (on this output or another the chooser holds) is
  // never taken for the open one's.
  WaveDeviceBase(MessagePoster& notify, uint32_t deviceId)
      : notify_(notify), deviceId_(deviceId), handleId_(NextHandleId()) {}

  MMRESULT PrepareHeader(WAVEHDR& header) override;
  MMRESULT UnprepareHeader(WAVEHDR& header) override;
  MMRESULT Write(WAVEHDR& header) override;
  MMRESULT GetID(uint32_t& id) override;
  uintptr_t HandleId() const override { return handleId_; }

  size_t QueuedHeaders() const { return queued_; }
  bool Closed() const { return closed_; }

 protected:
  // Hands a prepared, newly queued descriptor to the sink; an error undoes the write.
  virtual MMRESULT Submit(WAVEHDR& header) = 0;
  // On the UI thread, for every descriptor the sink has finished or returned: marks it done
  // and posts its MM_WOM_DONE.
  void Deliver(WAVEHDR& header);
  // On the UI thread, once, when the sink has lost its output: posts UM_DEVICELOST.
  void ReportLost();
  // The checks of Close: fails while descriptors are queued; marks the device closed.
  MMRESULT MarkClosed();

 private:
  static uintptr_t NextHandleId();

  MessagePoster& notify_;
  uint32_t deviceId_;
  uintptr_t handleId_;
  size_t queued_ = 0;
  bool closed_ = false;
};

}  // namespace chv
