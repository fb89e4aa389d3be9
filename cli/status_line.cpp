/*
 * Shows the sound and its playing time on one terminal line, rewritten in place. Start sets the
 * origin that Update and NextChangeMs measure from; before it, or off a terminal, nothing is
 * drawn. Break ends the line so that other output starts on a fresh one.
 */
#include "cli/status_line.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace chv {

namespace {

// "en_US.UTF-8" becomes "en_us.utf8", so both common spellings match.
bool NamesUtf8(const char* locale) {
  std::string s;
  for (const char* p = locale; *p; ++p)
    if (*p != '-') s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return s.find("utf8") != std::string::npos;
}

}  // namespace

StatusLine::StatusLine(std::FILE* out, bool terminal, bool utf8)
    : out_(out), terminal_(terminal), utf8_(utf8) {}

StatusLine StatusLine::ForStdout() {
  bool utf8 = false;
  // The first non-empty variable decides: LC_ALL=C hides a UTF-8 LANG.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      utf8 = NamesUtf8(value);
      break;
    }
  }
  return StatusLine(stdout, ::isatty(STDOUT_FILENO) == 1, utf8);
}

std::string StatusLine::Text(std::string_view sound, int64_t seconds, bool utf8) {
  char time[32];
  std::snprintf(time, sizeof time, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return "Playing " + std::string(sound) + (utf8 ? " \u2014 " : " - ") + time;
}

void StatusLine::Start(std::string_view sound, Clock::time_point now) {
  sound_ = sound;
  start_ = now;
  started_ = true;
  shownSeconds_ = -1;
  Update(now);
}

int StatusLine::NextChangeMs(Clock::time_point now) const {
  // As a poll timeout, -1 waits without limit.
  if (!terminal_ || !started_) return -1;
  const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
  // 2300 ms played gives 700; a full second gives 1000, never 0.
  return static_cast<int>(1000 - played % 1000);
}

void StatusLine::Update(Clock::time_point now) {
  if (!terminal_ || !started_) return;
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  // After Break the same second is drawn again.
  if (seconds == shownSeconds_ && shown_) return;
  shownSeconds_ = seconds;
  // Back to the start of the line, the text, and the rest of the line cleared.
  std::fprintf(out_, "\r%s\033[K", Text(sound_, seconds, utf8_).c_str());
  std::fflush(out_);
  shown_ = true;
}

void StatusLine::Break() {
  if (!shown_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  shown_ = false;
}

}  // namespace chv
