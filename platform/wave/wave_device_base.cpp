/*
 * Keeps each descriptor's flags and the queue count in step. Write marks a prepared descriptor as
 * queued and hands it to the sink's Submit; Deliver later undoes the mark and posts the message.
 * The count then decides whether MarkClosed may succeed.
 */
#include "platform/wave/wave_device_base.h"

#include <atomic>

namespace chv {

uintptr_t WaveDeviceBase::NextHandleId() {
  // Devices are made on the user-interface thread, but a program may hold more than one
  // output (the renderers, the tests): atomic costs nothing here.
  static std::atomic<uintptr_t> next{1};
  // Relaxed order is enough: the ids need only differ, and they order no other data.
  return next.fetch_add(1, std::memory_order_relaxed);
}

MMRESULT WaveDeviceBase::PrepareHeader(WAVEHDR& header) {
  if (closed_) return MMSYSERR_INVALHANDLE;
  if (header.dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header.dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceBase::UnprepareHeader(WAVEHDR& header) {
  if (closed_) return MMSYSERR_INVALHANDLE;
  if (header.dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header.dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceBase::Write(WAVEHDR& header) {
  if (closed_) return MMSYSERR_INVALHANDLE;
  if (!(header.dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header.dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  const uint32_t before = header.dwFlags;
  header.dwFlags = (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  const MMRESULT result = Submit(header);
  if (result != MMSYSERR_NOERROR) {
    // Puts back the whole saved word, so a WHDR_DONE cleared above returns as well.
    header.dwFlags = before;
    return result;
  }
  // Counted only once accepted. Submit must not deliver this descriptor before it returns: from an
  // empty queue the count would then stay at 1.
  ++queued_;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceBase::GetID(uint32_t& id) {
  if (closed_) return MMSYSERR_INVALHANDLE;
  id = deviceId_;
  return MMSYSERR_NOERROR;
}

void WaveDeviceBase::Deliver(WAVEHDR& header) {
  // The flags change before the post, so whoever handles the message finds the descriptor free to
  // unprepare or write again.
  header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  if (queued_ > 0) --queued_;
  notify_.PostMessage(Message{MM_WOM_DONE, handleId_, reinterpret_cast<uintptr_t>(&header)});
}

void WaveDeviceBase::ReportLost() {
  notify_.PostMessage(Message{UM_DEVICELOST, handleId_, 0});
}

MMRESULT WaveDeviceBase::MarkClosed() {
  if (closed_) return MMSYSERR_INVALHANDLE;
  // The count falls when a message is posted, not when it is handled, so a close can succeed with
  // MM_WOM_DONE still on its way.
  if (queued_ > 0) return WAVERR_STILLPLAYING;
  closed_ = true;
  return MMSYSERR_NOERROR;
}

}  // namespace chv
