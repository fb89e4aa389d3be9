#include "engine/sound_mix.h"

namespace chv {

LayerEngine::LayerEngine(int number, WaveOut& out, const MixDeps& d)
    : number_(number),
      clock_(d.clock, number),
      engine_(EngineDeps{out, d.window, d.files, clock_, random_, reports_, d.boxes, d.allocator,
                         d.settings, &volume_}) {}

bool LayerEngine::Load(std::string_view sound) {
  engine_.freedat();
  sound_.clear();
  if (!engine_.initdat(sound)) {
    // A sound of a newer format loads nothing and says nothing: Play says why.
    if (engine_.TooNew()) engine_.bnplay();
    return false;
  }
  sound_ = std::string(sound);
  return true;
}

void LayerEngine::Unload() {
  engine_.bnstop();
  engine_.freedat();
  sound_.clear();
}

SoundMix::SoundMix(SoundEngine& main, const std::array<WaveOut*, kLayerCount>& outs,
                   const MixDeps& deps)
    : main_(main) {
  for (int i = 0; i < kLayerCount; ++i)
    layers_[static_cast<size_t>(i)] =
        std::make_unique<LayerEngine>(i + 1, *outs[static_cast<size_t>(i)], deps);
}

void SoundMix::bnplay() {
  main_.bnplay();
  // A start that the scheduler's first tick undid (inside bnplay) leaves nothing to play in.
  if (!main_.Playing()) return;
  for (auto& layer : layers_)
    if (layer->Loaded()) layer->Engine().bnplay();
}

void SoundMix::StopLayers() {
  for (auto& layer : layers_)
    if (layer->Engine().Playing()) layer->Engine().bnstop();
}

void SoundMix::bnstop() {
  StopLayers();
  main_.bnstop();
}

bool SoundMix::SwitchOn(int index, std::string_view sound) {
  LayerEngine& layer = Layer(index);
  if (!layer.Load(sound)) return false;
  if (main_.Playing()) layer.Engine().bnplay();
  return true;
}

void SoundMix::SwitchOff(int index) {
  Layer(index).Unload();
}

void SoundMix::Restart(int index) {
  SoundEngine& engine = Layer(index).Engine();
  if (!engine.Playing()) return;
  engine.bnstop();
  if (main_.Playing()) engine.bnplay();
}

std::vector<std::string> SoundMix::LayerSounds() const {
  std::vector<std::string> names;
  for (const auto& layer : layers_)
    if (layer->Loaded()) names.push_back(layer->Sound());
  return names;
}

bool SoundMix::HandleMessage(const Message& m) {
  if (m.message != MM_WOM_DONE && m.message != UM_DEVICELOST) return false;
  // The stream has gone, and its layers with it: they stop first, quietly, so that the main
  // engine's one message says it for all.
  if (m.message == UM_DEVICELOST && main_.Playing() && m.wParam == main_.DeviceHandle())
    StopLayers();
  main_.HandleMessage(m);
  for (auto& layer : layers_) layer->Engine().HandleMessage(m);
  return true;
}

}  // namespace chv
