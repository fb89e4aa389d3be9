#pragma once
// What plays, while it plays, for a user at a terminal: one line on standard output, "Playing
// cricket — 0:12:34", rewritten in place when the time shown changes. Only where standard
// output is a terminal: on a pipe or in a file nothing is written (scripts read the player's
// output, and --trace's lines are all it prints), and the player's loop then never wakes for
// it.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace chv {

class StatusLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Shows nothing unless `terminal`. `utf8`: the terminal shows an em dash, else a hyphen.
  StatusLine(std::FILE* out, bool terminal, bool utf8);
  // For standard output: whether it is a terminal, and whether the locale's environment
  // (LC_ALL, LC_CTYPE, LANG, the first that is set) names UTF-8.
  static StatusLine ForStdout();

  // The sound began to play at `now`: the line shows it from here on.
  void Start(std::string_view sound, Clock::time_point now);
  // Milliseconds until the line next changes, for the loop's poll: -1 when it never does (not
  // a terminal, or not started).
  int NextChangeMs(Clock::time_point now) const;
  // Rewrites the line when the time it shows has changed.
  void Update(Clock::time_point now);
  // Ends the line shown, if any, with a newline, so that what is written next (a message on
  // standard error, the shell's prompt) starts a line of its own; the next Update writes it
  // again below.
  void Break();

  // The line's text after `seconds` of play.
  static std::string Text(std::string_view sound, int64_t seconds, bool utf8);

 private:
  std::FILE* out_;
  bool terminal_;
  bool utf8_;
  bool started_ = false;
  bool shown_ = false;  // a line is on the terminal without its newline
  std::string sound_;
  Clock::time_point start_{};
  int64_t shownSeconds_ = -1;
};

}  // namespace chv
