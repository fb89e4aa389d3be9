#include "tests/support/stop_at_once.h"

#include <set>

#include "engine/engine_host.h"
#include "platform/clock/clock.h"
#include "platform/files/memory_sound_files.h"
#include "settings/settings.h"
#include "tests/support/chv_builder.h"
#include "tests/support/recording_boxes.h"

namespace chv::test {

namespace {

// Two rules, each a tone of 0.1 s and a pause: every slot's sound is followed by a pause.
std::vector<uint8_t> SoundWithPauses() {
  constexpr uint32_t kRate = 11025;
  const size_t len = kRate / 10;
  TRule first = PlainRule(0);
  first.nextA = 1;
  first.pauseTempo = 5000;
  TRule second = PlainRule(1);
  second.pauseTempo = 20000;
  return WriteChv(Sound(
      1, kRate, 8, {first, second},
      {Tone8(len, 660, 80, kRate, Fades(len, 50)), Tone8(len, 440, 80, kRate, Fades(len, 50))}));
}

}  // namespace

std::vector<std::string> PlayAndStopAtOnce(WaveOut& out, int rounds) {
  std::vector<std::string> faults;
  MemorySoundFiles files{"pauses.chv", SoundWithPauses()};
  FixedClock clock{1};
  RecordingBoxes boxes;
  TSettings settings = DefaultSettings();
  EngineHost host(out, files, clock, boxes, settings);
  SoundEngine& engine = host.engine;
  if (!engine.initdat("pauses")) return {"the sound does not load"};

  for (int round = 0; round < rounds; ++round) {
    const std::string in = "round " + std::to_string(round) + ": ";
    engine.bnplay();
    if (!engine.Playing()) {
      faults.push_back(in + "Play did not open the output");
      break;
    }
    engine.bnstop();
    for (const ShownBox& box : boxes.shown) faults.push_back(in + "a box: " + box.Line());
    boxes.shown.clear();
    if (engine.Playing()) {
      faults.push_back(in + "still playing after the stop");
      break;
    }
    // Every descriptor written came back once, in an MM_WOM_DONE of this round's device. (Each
    // round starts the rule chain afresh, so the same descriptors are written in every one.)
    std::set<const WAVEHDR*> written;
    std::set<uintptr_t> devices;
    for (const auto* slots : {&engine.Stream().dataHdr, &engine.Stream().pauseHdr}) {
      for (const WAVEHDR& h : *slots) {
        if (h.dwFlags & (WHDR_INQUEUE | WHDR_PREPARED))
          faults.push_back(in + "descriptor " + std::to_string(h.dwUser) +
                           " still queued or prepared");
        if (h.dwFlags & WHDR_DONE) written.insert(&h);
      }
    }
    std::multiset<const WAVEHDR*> returned;
    Message m;
    std::vector<Message> late;
    while (host.queue.Take(m)) {
      if (m.message == MM_WOM_DONE) {
        returned.insert(reinterpret_cast<const WAVEHDR*>(m.lParam));
        devices.insert(m.wParam);
      }
      late.push_back(m);
    }
    if (devices.size() > 1) faults.push_back(in + "finishes of more than one device");
    for (const WAVEHDR* h : written)
      if (returned.count(h) != 1)
        faults.push_back(in + "descriptor " + std::to_string(h->dwUser) + " came back " +
                         std::to_string(returned.count(h)) + " times");
    if (returned.size() != written.size())
      faults.push_back(in + std::to_string(returned.size()) + " finishes for " +
                       std::to_string(written.size()) + " descriptors written");
    // The late finishes go to the engine, which ignores them, as the panel's two passes do.
    for (const Message& message : late) engine.HandleMessage(message);
    host.Drain();
  }
  return faults;
}

}  // namespace chv::test
