#pragma once
// Bookkeeping every device shares: descriptor flags, the prepare / queue / unprepare rules and
// the delivery of MM_WOM_DONE. Sinks supply how queued descriptors are played.
#include "platform/wave/wave.h"

namespace chv {

class WaveDeviceBase : public WaveOutDevice {
 public:
  WaveDeviceBase(MessagePoster& notify, uint32_t deviceId, uintptr_t handleId)
      : notify_(notify), deviceId_(deviceId), handleId_(handleId) {}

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
  MessagePoster& notify_;
  uint32_t deviceId_;
  uintptr_t handleId_;
  size_t queued_ = 0;
  bool closed_ = false;
};

}  // namespace chv
