#pragma once
// libasound prints "ALSA lib ..." lines on standard error whenever a program tries it and
// finds no card or server behind it (SDL tries it after PipeWire and PulseAudio). The failure
// itself reaches the program as an open that fails, which it reports once in its own words;
// these lines only clutter the terminal. QuietAlsaMessages drops them for the whole process.
namespace chv {

void QuietAlsaMessages();

}  // namespace chv
