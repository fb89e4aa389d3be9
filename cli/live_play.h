#pragma once
// chirrava-play's live mode: a message loop of its own that waits on the sound device's wake
// descriptor and on the stop signals, and hands the device's notifications to the engine.
#include "cli/status_line.h"
#include "engine/engine_host.h"
#include "platform/messages/message_queue.h"
#include "platform/process/stop_signals.h"
#include "platform/wave/live_output.h"

namespace chv {

enum class LiveEnd {
  kInterrupted,  // a stop signal came: the caller stops the sound cleanly
  kStopped,      // the engine stopped by itself (its output went away); it has said why
};

// Runs until a stop signal arrives on stopFd (from BlockStopSignals) or the engine is no longer
// playing. Pumps the device whenever its wake descriptor is readable, and keeps the status
// line (started by the caller) up to date, waking for it only where it shows.
LiveEnd RunLiveLoop(LiveOutput& device, MessageQueue& queue, SoundEngine& engine, int stopFd,
                    StatusLine& status);

}  // namespace chv
