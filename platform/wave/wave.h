#pragma once
// The wave output device model the engine plays through. It keeps the semantics of the classic
// wave-out interface: descriptors are prepared, queued, played in order without gaps (a
// descriptor with both loop marks plays its data loop-count times), and each finished
// descriptor is reported by a posted MM_WOM_DONE message carrying the device handle id and the
// descriptor. Reset returns every queued descriptor, each with its own MM_WOM_DONE.
//
// Thread rules for every implementation:
//  - All calls below are made on the user-interface thread; MM_WOM_DONE is delivered there.
//  - Descriptor fields are read by the device between Write and the delivery of its
//    MM_WOM_DONE and are never written by it, except dwFlags, which only the UI thread changes.
//  - After Reset or Close returns, the device no longer touches any descriptor or buffer.
// The outputs that play in real time add what an event loop needs to deliver MM_WOM_DONE on
// that thread: live_output.h. The offline output delivers them as its Advance plays.
#include <cstdint>
#include <memory>

#include "platform/messages/message.h"

namespace chv {

using MMRESULT = uint32_t;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr uint32_t WHDR_DONE = 0x01;
inline constexpr uint32_t WHDR_PREPARED = 0x02;
inline constexpr uint32_t WHDR_BEGINLOOP = 0x04;
inline constexpr uint32_t WHDR_ENDLOOP = 0x08;
inline constexpr uint32_t WHDR_INQUEUE = 0x10;

inline constexpr uint32_t WAVE_MAPPER = 0xFFFFFFFFu;  // the mapper id, stands for device 0
inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Layers an open device's stream takes at most (OpenLayer).
inline constexpr int kMaxLayers = 3;

struct PCMWAVEFORMAT {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
};

struct WAVEHDR {
  uint8_t* lpData = nullptr;
  uint32_t dwBufferLength = 0;
  uint32_t dwBytesRecorded = 0;
  uintptr_t dwUser = 0;
  uint32_t dwFlags = 0;
  uint32_t dwLoops = 0;
};

// One open device: the handle the engine holds while a sound plays.
class WaveOutDevice {
 public:
  virtual ~WaveOutDevice() = default;
  virtual MMRESULT PrepareHeader(WAVEHDR& header) = 0;
  // Fails with WAVERR_STILLPLAYING while the descriptor is queued; an unprepared descriptor
  // is left alone and the call succeeds.
  virtual MMRESULT UnprepareHeader(WAVEHDR& header) = 0;
  virtual MMRESULT Write(WAVEHDR& header) = 0;
  virtual MMRESULT BreakLoop() = 0;
  virtual MMRESULT Reset() = 0;
  // Fails with WAVERR_STILLPLAYING while descriptors are queued. After success the object
  // does nothing more and may be destroyed.
  virtual MMRESULT Close() = 0;
  virtual MMRESULT GetID(uint32_t& id) = 0;
  // The wParam of this device's MM_WOM_DONE messages; unique for the process's lifetime, so a
  // late message of a closed device is never taken for the current one's.
  virtual uintptr_t HandleId() const = 0;
};

class LayerDevice;  // layer_device.h

// The system's wave output: opens devices and sets their volume by device id.
class WaveOut {
 public:
  virtual ~WaveOut() = default;
  // MM_WOM_DONE messages go to notify.
  virtual MMRESULT Open(std::unique_ptr<WaveOutDevice>& device, uint32_t deviceId,
                        const PCMWAVEFORMAT& format, MessagePoster& notify) = 0;
  // Value: left channel in the low 16 bits, right channel in the high 16 bits, 0..0xFFFF each.
  // Takes effect on what is playing (ramped in, so that it never clicks; from which frame,
  // each output says), and is kept for the devices opened later, which start at it.
  virtual MMRESULT SetVolume(uint32_t deviceId, uint32_t value) = 0;
  // Success means the device exists.
  virtual MMRESULT GetDevCaps(uint32_t deviceId) = 0;
  // Fades everything the open device plays, on top of the channel volumes (which stay as
  // they are): the level holds for delayMs of what is heard from now, then falls to silence
  // over lengthMs and stays silent. Set again while a fade runs, the new one starts from the
  // level reached, so the output never jumps. A device opened later starts at full level.
  // MMSYSERR_INVALHANDLE when no device is open.
  virtual MMRESULT SetMasterFade(uint32_t delayMs, uint32_t lengthMs) = 0;
  // Calls a fade off: what is heard from now rises back to full level over
  // MasterGain::kRiseMs, from whatever level the fade had reached.
  virtual MMRESULT CancelMasterFade() = 0;

  // Opens a layer of the open device's stream: a device of its own, with its own handle id,
  // queue, MM_WOM_DONE (posted to notify) and channel volume (starting at `volume`), under
  // every rule above, whose frames are summed into what the open device plays, from what is
  // heard next (layer_device.h says how, and what the sum does above -1 dBTP). The stream
  // keeps the open device's format: a layer of another rate is resampled to it. A layer goes
  // when it is closed, or with the open device: when that closes or its output goes away, the
  // layer is lost too (UM_DEVICELOST, after the open device's own). The master fade acts on
  // the whole stream. MMSYSERR_INVALHANDLE when no device is open, MMSYSERR_ALLOCATED when
  // kMaxLayers are, MMSYSERR_NOTSUPPORTED where the output mixes no layers.
  virtual MMRESULT OpenLayer(std::unique_ptr<LayerDevice>& device, const PCMWAVEFORMAT& format,
                             MessagePoster& notify, uint32_t volume) {
    (void)device, (void)format, (void)notify, (void)volume;
    return MMSYSERR_NOTSUPPORTED;
  }
};

// Bits per sample and channel counts a device accepts.
inline bool IsPlayableFormat(const PCMWAVEFORMAT& f) {
  return (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec > 0;
}

}  // namespace chv
