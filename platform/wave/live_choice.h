#pragma once
// Which live output a program plays through, as the environment may pin it, and the server
// buffer hint that follows from that choice: the one place where either is read. The terminal
// player's chooser reads the choice at its construction; the desktop program's loader sets
// the hint before the module that holds the outputs is loaded.
#include <cstdint>

namespace chv {

enum class LiveChoice {
  kAuto,   // libpulse's own stream where a server of its protocol answers, else SDL
  kPulse,  // libpulse only: no server, no sound
  kSdl,    // SDL only
};

// CHIRRAVA_AUDIO=pulse or =sdl pins the choice (to test either path on any machine); anything
// else, or nothing, chooses by what answers.
LiveChoice LiveChoiceFromEnvironment();

// The server buffer SDL's streams ask for through libpulse (PULSE_LATENCY_MSEC): SDL itself
// asks for one callback period, which would wake the server and the audio thread about 650
// times a second.
inline constexpr uint32_t kSdlServerLatencyMs = 30;

// Asks libpulse for kSdlServerLatencyMs of server buffer where SDL is the output `choice`
// pins, unless PULSE_LATENCY_MSEC is set already (the user's value is kept). Only there:
// libpulse reads the variable for every stream of the process, so it would shrink the pulse
// output's buffer as well; and where SDL is chosen because no server answers, there is no
// stream to hint. It changes the environment, which is safe only while no other thread can
// read it: call it in main() before any thread starts (SDL's, a toolkit's, D-Bus's).
void SetLiveLatencyHint(LiveChoice choice = LiveChoiceFromEnvironment());

}  // namespace chv
