/*
 * Builds the engine, the tick, the mix and the layers' logic around one panel, each handed
 * references to those it drives, and routes posted messages among them.
 */
#include "control/panel_engine.h"

namespace chv {

PanelEngine::PanelEngine(SoundPanel& panel, const PanelEngineDeps& d)
    : panel_(panel),
      window_(d.panelWindow),
      waveOut_(d.waveOut),
      engine_(EngineDeps{d.waveOut, d.panelWindow, d.files, d.clock, d.random, panel, d.boxes,
                         d.allocator, d.settings}),
      tick_(TickDeps{*this, d.settings, d.clock, d.random, d.saverProbe, d.boxes}),
      layerOuts_{LayerWaveOut(d.waveOut), LayerWaveOut(d.waveOut), LayerWaveOut(d.waveOut)},
      mix_(engine_, {&layerOuts_[0], &layerOuts_[1], &layerOuts_[2]},
           MixDeps{d.panelWindow, d.files, d.clock, d.boxes, d.allocator, d.settings}),
      layers_(mix_, d.settings) {
  // Attached last, when the members that the panel's calls reach have been built.
  panel_.Attach(*this);
  panel_.AttachTick(tick_);
}

bool PanelEngine::HandleMessage(const Message& message) {
  // The mix sees only what the panel did not take.
  return panel_.HandleMessage(message) || mix_.HandleMessage(message);
}

}  // namespace chv
