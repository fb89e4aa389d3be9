#pragma once
// What the main panel carries: the sound engine and the play-time tick, joined to the panel's
// logic. The engine reports to the panel (SoundPanel is its observer), the panel drives the
// engine through this object, and the tick drives the engine and the panel's timer 42. Plain
// C++: the Qt panel supplies the view, the device and the posting, and hands its messages and
// timer events here.
//
// The layers (engine/sound_mix.h) play under the engine as one: every start and stop the panel,
// the tick, the media keys or a lost output make acts on the whole mix; the layers window's
// logic (LayerPanel) lives here beside it.
#include <cstdint>
#include <functional>

#include "control/layer_panel.h"
#include "control/sound_panel.h"
#include "engine/sound_engine.h"
#include "engine/sound_mix.h"
#include "platform/wave/layer_device.h"
#include "schedule/play_time_tick.h"

namespace chv {

struct PanelEngineDeps {
  WaveOut& waveOut;
  MessagePoster& panelWindow;  // the device's notifications and the panel's own requests
  SoundFiles& files;
  const Clock& clock;
  Random& random;
  MessageBoxes& boxes;  // owned by the panel
  BufferAllocator& allocator;
  TSettings& settings;
  SaverProbe& saverProbe;
};

class PanelEngine final : public Transport, public TickHost {
 public:
  PanelEngine(SoundPanel& panel, const PanelEngineDeps& deps);

  // Every message posted to the panel: the panel's own requests, then the engine's.
  bool HandleMessage(const Message& message);
  // The panel window's timer fired.
  void EvTimer(uint16_t id) { tick_.EvTimer(id); }
  // A new scheduler from the timer settings, then the tick armed when needed.
  void ApplyTimerSettings() { tick_.ApplyTimerSettings(); }
  void SpinTimer() { tick_.SpinTimer(); }

  // Called before every start of the panel's sound (the buttons', the tick's, the media
  // keys'): whoever else plays through the same output (the New Sound dialog's listening)
  // gives it up there, since the output has one device. Empty: nobody.
  void SetBeforePlay(std::function<void()> beforePlay) { beforePlay_ = std::move(beforePlay); }

  const SoundEngine& Engine() const { return engine_; }
  const PlayTimeTick& Tick() const { return tick_; }
  SoundMix& Mix() { return mix_; }
  LayerPanel& Layers() { return layers_; }

  // Transport: the panel's calls. A new main sound stops the layers before it stops the
  // stream they play in.
  bool initdat(std::string_view soundName) override {
    mix_.StopLayers();
    return engine_.initdat(soundName);
  }
  void freedat() override {
    mix_.StopLayers();
    engine_.freedat();
  }
  void bnplay() override {
    if (beforePlay_) beforePlay_();
    mix_.bnplay();
  }
  void bnstop() override { mix_.bnstop(); }
  bool Playing() const override { return engine_.Playing(); }
  bool Loaded() const override { return engine_.Loaded(); }
  void ApplyLayers() override {
    layers_.SetEntries(panel_.Entries());
    layers_.ApplySettings();
  }
  void SoundListChanged() override { layers_.SetEntries(panel_.Entries()); }
  std::vector<std::string> LayerSounds() const override { return mix_.LayerSounds(); }

  // TickHost: what the tick does to the panel.
  void Latch(int16_t pressed) override {
    panel_.SetPressed(pressed);
    panel_.RepaintButtons();
  }
  void PostToPanel(uint32_t message) override { window_.PostMessage({message, 0, 0}); }
  bool SetTimer(uint16_t id, uint32_t intervalMs) override {
    return panel_.View().SetTimer(id, intervalMs);
  }
  void KillTimer(uint16_t id) override { panel_.View().KillTimer(id); }
  // A fade that cannot be set leaves the sound as it is until the timer stops it: nothing
  // to tell the user.
  void FadeOutput(uint32_t delayMs, uint32_t lengthMs) override {
    waveOut_.SetMasterFade(delayMs, lengthMs);
  }
  void RestoreOutput() override { waveOut_.CancelMasterFade(); }

 private:
  SoundPanel& panel_;
  MessagePoster& window_;
  WaveOut& waveOut_;
  SoundEngine engine_;
  PlayTimeTick tick_;
  std::array<LayerWaveOut, kLayerCount> layerOuts_;
  SoundMix mix_;
  LayerPanel layers_;
  std::function<void()> beforePlay_;
};

}  // namespace chv
