#pragma once
// Reaches into an engine's state so that a test can set up a case the public calls cannot
// reach directly (a rule changed while playing, a slot's values before a finish) and see the
// open device. Tests only: the programs read the engine through its const views.
#include "engine/sound_engine.h"

namespace chv {

class EngineProbe {
 public:
  explicit EngineProbe(SoundEngine& engine) : engine_(engine) {}
  StreamState& Stream() { return engine_.stream_; }
  LoadedSound& Sound() { return engine_.sound_; }
  WaveOutDevice* Device() { return engine_.hWaveOut.get(); }

 private:
  SoundEngine& engine_;
};

}  // namespace chv
