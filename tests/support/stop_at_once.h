#pragma once
// The engine's Play followed at once by its Stop, on any output, with nothing between them: no
// Pump, no message handled. So the scheduler's first tick stops the sound inside bnplay when
// the start and stop times are equal, and so do toggles sent back to back. Whatever the output
// did with the descriptors meanwhile (mixed one, half-mixed the next, not yet taken another
// to its audio thread), Reset must hand each back once, with its own MM_WOM_DONE, so that
// the Close that follows succeeds.
#include <string>
#include <vector>

#include "platform/wave/wave.h"

namespace chv::test {

// Plays `rounds` rounds on `out`: bnplay, then bnstop at once, then the late finishes handled
// (twice, as the panel does before it plays again). A sound with pauses, so that the engine
// queues its four sound buffers and the pauses between them. Returns what went wrong, a line
// per fault with its round: a box, the engine still playing, a descriptor left queued or
// prepared, a finish missing, repeated or of another device. Empty when every round stopped.
std::vector<std::string> PlayAndStopAtOnce(WaveOut& out, int rounds);

}  // namespace chv::test
