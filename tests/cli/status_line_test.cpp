// The line that shows what plays on a terminal: its text, rewritten in place only when the time
// it shows changes, ended before anything else is written, and nothing at all where standard
// output is not a terminal (the player's loop then never wakes for it).
#include "cli/status_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace chv {
namespace {

using std::chrono::milliseconds;

TEST(StatusLine, SaysWhatPlaysAndForHowLong) {
  EXPECT_EQ(StatusLine::Text("cricket", 754, true), "Playing cricket \u2014 0:12:34");
  EXPECT_EQ(StatusLine::Text("rain", 0, false), "Playing rain - 0:00:00");
  EXPECT_EQ(StatusLine::Text("surf", 8 * 3600 + 59, true), "Playing surf \u2014 8:00:59");
  EXPECT_EQ(StatusLine::Text("fire", 125 * 3600, false), "Playing fire - 125:00:00");
}

// What was written to a stream standing for standard output.
class Written {
 public:
  Written() : file_(open_memstream(&data_, &size_)) {}
  ~Written() {
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* File() { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

TEST(StatusLine, OnATerminalItIsRewrittenInPlaceWhenTheTimeChanges) {
  Written out;
  StatusLine line(out.File(), true, true);
  const auto t0 = StatusLine::Clock::now();
  EXPECT_EQ(line.NextChangeMs(t0), -1) << "nothing shows before the sound plays";
  line.Start("cricket", t0);
  EXPECT_EQ(out.Text(), "\rPlaying cricket \u2014 0:00:00\033[K");
  EXPECT_EQ(line.NextChangeMs(t0 + milliseconds(300)), 700);
  line.Update(t0 + milliseconds(900));  // the same second: nothing written
  EXPECT_EQ(out.Text(), "\rPlaying cricket \u2014 0:00:00\033[K");
  line.Update(t0 + milliseconds(1000));
  line.Update(t0 + milliseconds(61500));
  EXPECT_EQ(out.Text(),
            "\rPlaying cricket \u2014 0:00:00\033[K\rPlaying cricket \u2014 0:00:01\033[K"
            "\rPlaying cricket \u2014 0:01:01\033[K");
  // A message or the end: the line is ended first (once), and shown again below afterwards.
  const std::string before = out.Text();
  line.Break();
  line.Break();
  line.Update(t0 + milliseconds(61600));
  EXPECT_EQ(out.Text(), before + "\n\rPlaying cricket \u2014 0:01:01\033[K");
}

TEST(StatusLine, ElsewhereItWritesNothingAndNeverWakes) {
  Written out;
  StatusLine line(out.File(), false, true);
  const auto t0 = StatusLine::Clock::now();
  line.Start("cricket", t0);
  line.Update(t0 + milliseconds(5000));
  line.Break();
  EXPECT_EQ(line.NextChangeMs(t0 + milliseconds(5000)), -1);
  EXPECT_EQ(out.Text(), "");
}

}  // namespace
}  // namespace chv
