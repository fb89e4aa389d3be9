#pragma once
// The three signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP) are taken from a
// descriptor by the program's own loop, never in a handler: the loop can then stop the sound
// cleanly and save what it has to, with no rule on what may run in a signal handler.
namespace chv {

// Blocks the stop signals in the calling thread and returns a signalfd (non-blocking,
// close-on-exec) that becomes readable when one is pending, or -1. Call it before any other
// thread starts (Qt's, SDL's, libpulse's): threads inherit the mask, so no thread takes the
// signal and it can only be read from the descriptor.
int BlockStopSignals();

}  // namespace chv
