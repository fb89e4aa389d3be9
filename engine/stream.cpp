// The stream: each call makes one slot's buffer from the rule chain and queues it behind the
// pause of the slot before. Draws come from the shared generator in a fixed order (rule,
// level, pan, excerpt or grains, pause, loops), each only where its step asks for one.
#include <algorithm>
#include <cstring>

#include "engine/int16.h"
#include "engine/sound_engine.h"

namespace chv {

namespace {
constexpr uint8_t kMid = 0x80;
constexpr int32_t kExcerptMin = 2203;
constexpr int32_t kGrainStartMargin = 400;
constexpr int32_t kGrainHead = 200;
constexpr int16_t kUnplayedPauseMs = 50;
constexpr uint32_t kLoopMarks = WHDR_BEGINLOOP | WHDR_ENDLOOP;

bool IsUpCrossing(const uint8_t* d, int32_t i) {
  return d[i] > kMid && d[i - 1] <= kMid;
}

void SetLoops(WAVEHDR& h, int32_t count) {
  h.dwLoops = static_cast<uint32_t>(count);
  // A count of 0 or 1 (or below: nothing plays fewer than once) plays the buffer once.
  if (count <= 1)
    h.dwFlags &= ~kLoopMarks;
  else
    h.dwFlags |= kLoopMarks;
}
}  // namespace

void SoundEngine::nextdat(WAVEHDR& header) {
  if (!hWaveOut) return;
  const int s = static_cast<int>(header.dwUser % kSlots);
  const int16_t tempo = settings_.Tempo;

  if (stream_.curRule < 0) {
    stream_.curRule = 0;
  } else {
    const TRule& r = sound_.rules[stream_.curRule];
    if (r.exitOnCount != 0 && stream_.repeatCount <= 0) {
      stream_.curRule = r.nextC;
    } else {
      stream_.curRule = NextForDraw(r, Percent());
    }
  }
  const TRule& n = sound_.rules[stream_.curRule];

  // Level.
  stream_.slotLevel[s] = -1;
  if (n.setLevel != 0) stream_.curLevel = stream_.slotLevel[s] = n.setLevel;
  if (n.levelScale != 0) {
    stream_.curLevel = Clamp16(MulDiv16(stream_.curLevel, n.levelScale, 100), 0, 100);
    stream_.slotLevel[s] = stream_.curLevel;
  }
  if (n.levelPct != 0) {
    const int p = Percent();
    if (p < n.levelPct) {
      int16_t step = MulDiv16(n.levelMax, Sub16(p, n.levelPct), n.levelPct);
      if (Coin() == 1) step = Wrap16(-step);
      stream_.curLevel = Clamp16(Add16(stream_.curLevel, step), 0, 100);
      stream_.slotLevel[s] = stream_.curLevel;
    }
  }

  // Boost and pan.
  stream_.slotBoost[s] = n.boostTempo != 0 ? MulDiv16(n.boostTempo, tempo, 100) : 0;
  stream_.slotPan[s] = 0;
  if (n.panPct != 0) {
    const int p = Percent();
    if (p < n.panPct) {
      int16_t pan = MulDiv16(n.panMax, Sub16(p, n.panPct), n.panPct);
      if (Coin() == 1) pan = Wrap16(-pan);
      stream_.slotPan[s] = pan;
    }
  }

  // Sound.
  uint8_t* d = sound_.sampleData[n.sampleNo].get();
  const int32_t len = sound_.sampleLen[n.sampleNo];
  if (n.excerpt != 0) {
    MakeExcerpt(header, s, d, len);
  } else if (n.grainLen != 0) {
    MakeGrains(header, s, n.sampleNo, n.grainLen);
  } else {
    header.lpData = d;
    header.dwBufferLength = static_cast<uint32_t>(len - 1);  // the last byte is not played
  }

  // Pause after this buffer.
  stream_.slotPause[s] = 0;
  if (n.pauseTempo > 0) stream_.slotPause[s] = Div16(n.pauseTempo, Wrap16(tempo + 1));
  if (n.pausePct != 0) {
    const int p = Percent();
    if (p < n.pausePct)
      stream_.slotPause[s] =
          Add16(stream_.slotPause[s], MulDiv16(n.pauseMax, Sub16(n.pausePct, p), n.pausePct));
  }

  // Repetitions: the device repeats the buffer.
  int32_t loops = 0;
  if (n.loopsTempo > 1) loops += Div16(n.loopsTempo, Wrap16(tempo + 5));
  if (n.loopsFixed > 1) loops += n.loopsFixed;
  if (n.loopsPct != 0) {
    const int p = Percent();
    if (p < n.loopsPct) loops += MulDiv16(n.loopsMax, Sub16(n.loopsPct, p), n.loopsPct);
  }
  SetLoops(header, loops);

  // Repeat counter.
  if (n.countDown != 0 && stream_.repeatCount != 0)
    stream_.repeatCount = Sub16(stream_.repeatCount, 1);
  if (stream_.repeatCount <= 0) {
    stream_.repeatCount = 0;
    if (n.countSet != 0) stream_.repeatCount = n.countSet;
    if (n.countTempo != 0)
      stream_.repeatCount = Add16(stream_.repeatCount, Div16(n.countTempo, Wrap16(tempo + 5)));
  }

  // The pause of the slot before goes first, so that every sound is followed by its own.
  const int q = (s + kSlots - 1) % kSlots;
  if (stream_.slotPause[q] > kUnplayedPauseMs) {
    WAVEHDR& pause = stream_.pauseHdr[q];
    if (stream_.slotPause[q] < 1000) {
      pause.dwBufferLength = static_cast<uint32_t>(stream_.slotPause[q]) * sound_.bytesPerMs;
      SetLoops(pause, 1);
    } else {
      pause.dwBufferLength = sound_.bytesPerSec;  // the rest below a second is dropped
      SetLoops(pause, stream_.slotPause[q] / 1000);
    }
    if (hWaveOut->PrepareHeader(pause) != MMSYSERR_NOERROR) {
      Fail(CHV_TEXT("Engine", "can't prepare pause wavhdr"), CHV_TEXT("Engine", "nextdat"));
      return;
    }
    if (hWaveOut->Write(pause) != MMSYSERR_NOERROR) {
      Fail(CHV_TEXT("Engine", "can't write pause wav data"), CHV_TEXT("Engine", "nextdat"));
      return;
    }
  }
  if (hWaveOut->PrepareHeader(header) != MMSYSERR_NOERROR) {
    Fail(CHV_TEXT("Engine", "can't prepare wavhdr"), CHV_TEXT("Engine", "nextdat"));
    return;
  }
  if (hWaveOut->Write(header) != MMSYSERR_NOERROR) Fail(CHV_TEXT("Engine", "can't write wav data"), CHV_TEXT("Engine", "nextdat"));
}

// An excerpt of an 8-bit sample: it starts at an upward crossing of the midpoint and ends on
// a midpoint byte just after a later upward crossing, so it starts and ends quietly. It is
// copied into the slot's grain buffer and the midpoint byte is written there: the loaded
// sample is only ever read, so every excerpt is cut from the same bytes, and the audio thread
// may go on reading the sample for another slot while this one is made.
void SoundEngine::MakeExcerpt(WAVEHDR& header, int slot, const uint8_t* d, int32_t len) {
  const int32_t n = len - kExcerptMin;
  int32_t start = Scaled(n) + 1;
  while (start < n && !IsUpCrossing(d, start)) ++start;

  const int32_t m = len - start - kExcerptMin;
  int32_t end = Scaled(m) + kExcerptMin;
  while (end < len - start && !(d[start + end] >= kMid && d[start + end - 1] < kMid)) ++end;
  // start >= 1 and end <= len - start, so end + 1 <= len bytes: it fits the grain buffer.
  uint8_t* mix = sound_.mixBuf[slot].get();
  std::memcpy(mix, d + start, static_cast<size_t>(end));
  mix[end] = kMid;
  header.lpData = mix;
  header.dwBufferLength = static_cast<uint32_t>(end + 1);
}

std::vector<uint16_t> SoundEngine::UpCrossings(const uint8_t* d, int32_t len) {
  std::vector<uint16_t> up;
  for (int32_t i = 1; i < len; ++i)
    if (IsUpCrossing(d, i)) up.push_back(static_cast<uint16_t>(i));
  return up;
}

// Random grains of an 8-bit sample copied one after another into the slot's grain buffer:
// each starts at an upward crossing and, after its first 200 bytes, runs to just before the
// next downward crossing. What would lie past the sample is written as midpoint bytes, and
// nothing is written past the grain buffer.
//
// The work is one grain buffer's worth whatever the sample holds: each grain finds its start
// in the sample's list of upward crossings, made at load, instead of scanning up to the whole
// sample (a flat sample has few crossings and would cost each of up to 80 grains a scan of
// 16 KB), and the search for a grain's end stops where the buffer is full.
void SoundEngine::MakeGrains(WAVEHDR& header, int slot, int sample, int16_t grainLen) {
  const uint8_t* d = sound_.sampleData[sample].get();
  const int32_t len = sound_.sampleLen[sample];
  const std::vector<uint16_t>& up = sound_.upCrossings[sample];
  // The first upward crossing at or after from, or len when there is none.
  auto nextUp = [&](int32_t from) {
    const auto at = std::lower_bound(up.begin(), up.end(), from);
    return at == up.end() ? len : int32_t{*at};
  };

  uint8_t* mix = sound_.mixBuf[slot].get();
  constexpr int32_t kCap = static_cast<int32_t>(kSampleCapacity);
  const int32_t target = int32_t{grainLen} * 1000;
  const int32_t n = len - kGrainStartMargin;
  int32_t w = 0;
  while (w < target && w < kCap) {
    int32_t src = nextUp(Scaled(n) + 1);
    // The head of the grain, midpoint bytes for whatever of it lies past the sample.
    const int32_t head = std::min(kGrainHead, kCap - w);
    const int32_t fromSample = std::clamp(len - src, 0, head);
    std::memcpy(mix + w, d + src, static_cast<size_t>(fromSample));
    std::memset(mix + w + fromSample, kMid, static_cast<size_t>(head - fromSample));
    w += head;
    src += head;
    // The rest up to the next downward crossing; the crossing byte itself is written but not
    // counted, so the next grain overwrites it. Past what the buffer can take, nothing is
    // copied, so the search need not go further either.
    const int32_t limit = std::min(len, src + (kCap - w));
    int32_t end = src;
    while (end < limit && !(d[end - 1] > kMid && d[end] <= kMid)) ++end;
    if (end > src) {
      const int32_t tail = std::min(end - src, kCap - w);
      std::memcpy(mix + w, d + src, static_cast<size_t>(tail));
      w += tail;
      src += tail;
    }
    if (src == end && end < len && w < kCap) mix[w] = d[end];
  }
  header.lpData = mix;
  header.dwBufferLength = static_cast<uint32_t>(w);
}

}  // namespace chv
