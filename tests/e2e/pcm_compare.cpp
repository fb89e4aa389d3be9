/*
 * Reads 16-bit stereo sound from files and measures how closely a recording matches a reference.
 * The two readers fill a Pcm, which the measuring functions only read; nothing is kept between
 * calls. Align finds the offset that Compare takes, so that reference frame i is held against
 * recording frame i + offset. FindSegments, Compare and Peak work on frames [from, to), cut at the
 * end of the samples.
 */
#include "tests/e2e/pcm_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace chv::test::e2e {

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does: ReadWavStereo16
// refuses it, ReadRawStereo16 returns true with no samples.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void ToSamples(const uint8_t* p, size_t bytes, Pcm& out) {
  // Whole frames only: 10 bytes give 4 samples, and the last 2 bytes are dropped.
  out.samples.resize(bytes / 4 * 2);
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = static_cast<int16_t>(U16(p + 2 * i));
}

// Sum of |left| + |right| per block of frames.
std::vector<double> Envelope(const Pcm& pcm, size_t block) {
  // Frames past the last whole block are left out: 100 frames in blocks of 32 give 3 values.
  std::vector<double> env(pcm.Frames() / block);
  for (size_t b = 0; b < env.size(); ++b) {
    double sum = 0;
    for (size_t f = b * block; f < (b + 1) * block; ++f)
      sum += std::abs(pcm.At(f, 0)) + std::abs(pcm.At(f, 1));
    env[b] = sum;
  }
  return env;
}

}  // namespace

bool ReadWavStereo16(const std::string& path, Pcm& out, uint32_t& rate, std::string& why) {
  const std::vector<uint8_t> d = ReadAll(path);
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    why = path + " is not a WAVE file";
    return false;
  }
  bool haveFormat = false;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    const uint32_t size = U32(d.data() + pos + 4);
    const uint8_t* body = d.data() + pos + 8;
    // A chunk whose header claims more than the file holds is cut to the bytes present, so such a
    // data chunk is still read.
    const size_t avail = std::min<size_t>(size, d.size() - pos - 8);
    if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && avail >= 16) {
      if (U16(body) != 1 || U16(body + 2) != 2 || U16(body + 14) != 16) {
        why = path + " is not 16-bit stereo PCM";
        return false;
      }
      rate = U32(body + 4);
      haveFormat = true;
    } else if (std::memcmp(d.data() + pos, "data", 4) == 0 && haveFormat) {
      ToSamples(body, avail, out);
      return true;
    }
    // An odd body is followed by a padding byte: a size of 5 moves pos by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  why = path + " has no format or data chunk";
  return false;
}

bool ReadRawStereo16(const std::string& path, Pcm& out) {
  const std::vector<uint8_t> d = ReadAll(path);
  ToSamples(d.data(), d.size(), out);
  return true;
}

long Align(const Pcm& rec, const Pcm& ref, long maxOffset, double& score) {
  constexpr size_t kBlock = 32;
  const std::vector<double> er = Envelope(rec, kBlock);
  const std::vector<double> ef = Envelope(ref, kBlock);
  // The extra block covers a maxOffset that is no multiple of 32: 100 gives 4 blocks, 128 frames.
  const long maxBlocks = maxOffset / static_cast<long>(kBlock) + 1;
  long bestBlock = 0;
  double best = -1;
  for (long lag = -maxBlocks; lag <= maxBlocks; ++lag) {
    double dot = 0, a = 0, b = 0;
    for (long i = 0; i < static_cast<long>(ef.size()); ++i) {
      const long j = i + lag;
      if (j < 0 || j >= static_cast<long>(er.size())) continue;
      dot += ef[i] * er[j];
      a += ef[i] * ef[i];
      b += er[j] * er[j];
    }
    // Normalised over the overlapping blocks alone, so loudness does not matter; silence on either
    // side scores 0 instead of dividing by zero.
    const double c = a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
    if (c > best) {
      best = c;
      bestBlock = lag;
    }
  }
  long bestOffset = bestBlock * static_cast<long>(kBlock);
  // Sample correlation can fall to -1, which envelopes never do; starting below that lets the
  // first offset count whatever its score.
  best = -2;
  // Kept apart because bestOffset changes during the search and would move the loop's limits.
  const long center = bestOffset;
  for (long off = center - 2 * static_cast<long>(kBlock);
       off <= center + 2 * static_cast<long>(kBlock); ++off) {
    double dot = 0, a = 0, b = 0;
    for (long i = 0; i < static_cast<long>(ref.Frames()); ++i) {
      const long j = i + off;
      if (j < 0 || j >= static_cast<long>(rec.Frames())) continue;
      for (int c = 0; c < 2; ++c) {
        const double x = ref.At(static_cast<size_t>(i), c);
        const double y = rec.At(static_cast<size_t>(j), c);
        dot += x * y;
        a += x * x;
        b += y * y;
      }
    }
    const double c = a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
    if (c > best) {
      best = c;
      bestOffset = off;
    }
  }
  score = best;
  return bestOffset;
}

double Segment::BalanceDb() const {
  // The small term keeps the logarithm finite when a channel is silent; two silent channels give 0
  // dB, and 200 against 100 about 6 dB.
  return 20.0 * std::log10((rmsLeft + 1e-9) / (rmsRight + 1e-9));
}

std::vector<Segment> FindSegments(const Pcm& pcm, size_t from, size_t to, int threshold,
                                  size_t bridge) {
  std::vector<Segment> segments;
  to = std::min(to, pcm.Frames());
  bool open = false;
  size_t lastLoud = 0;
  // Needs an end beyond the segment's begin, which lastLoud + 1 is, so the means never divide by
  // zero.
  auto close = [&](size_t end) {
    Segment s = segments.back();
    s.end = end;
    double l = 0, r = 0;
    for (size_t f = s.begin; f < s.end; ++f) {
      const double x = pcm.At(f, 0), y = pcm.At(f, 1);
      l += x * x;
      r += y * y;
    }
    s.rmsLeft = std::sqrt(l / static_cast<double>(s.end - s.begin));
    s.rmsRight = std::sqrt(r / static_cast<double>(s.end - s.begin));
    segments.back() = s;
  };
  for (size_t f = from; f < to; ++f) {
    const bool loud = std::abs(pcm.At(f, 0)) > threshold || std::abs(pcm.At(f, 1)) > threshold;
    if (loud) {
      if (!open) {
        segments.push_back(Segment{f, f, 0, 0});
        open = true;
      }
      lastLoud = f;
    } else if (open && f - lastLoud >= bridge) {
      // With a bridge of 3 and the last loud frame at 10, frames 11 and 12 keep the segment open
      // and 13 closes it, with end 11.
      close(lastLoud + 1);
      open = false;
    }
  }
  if (open) close(lastLoud + 1);
  return segments;
}

Difference Compare(const Pcm& rec, const Pcm& ref, long offset, size_t from, size_t to) {
  Difference d;
  double dot[2] = {0, 0}, a[2] = {0, 0}, b[2] = {0, 0};
  for (size_t i = from; i < to && i < ref.Frames(); ++i) {
    const long j = static_cast<long>(i) + offset;
    // Recording frame 0 is skipped because the step below needs the frame before it: at offset -5,
    // reference frame 6 is the first compared.
    if (j < 1 || j >= static_cast<long>(rec.Frames())) continue;
    const auto jj = static_cast<size_t>(j);
    for (int c = 0; c < 2; ++c) {
      const int x = ref.At(i, c);
      const int y = rec.At(jj, c);
      dot[c] += double{1.0} * x * y;
      a[c] += double{1.0} * x * x;
      b[c] += double{1.0} * y * y;
      if (std::abs(y - x) > d.largest) {
        d.largest = std::abs(y - x);
        d.largestAt = i;
      }
      d.largestStepRecording = std::max(d.largestStepRecording, std::abs(y - rec.At(jj - 1, c)));
      if (i > 0)
        d.largestStepReference = std::max(d.largestStepReference, std::abs(x - ref.At(i - 1, c)));
    }
  }
  d.correlationLeft = a[0] > 0 && b[0] > 0 ? dot[0] / std::sqrt(a[0] * b[0]) : 0;
  d.correlationRight = a[1] > 0 && b[1] > 0 ? dot[1] / std::sqrt(a[1] * b[1]) : 0;
  return d;
}

// An empty range gives 0; a sample of -32768 gives 32768, which only the wider int holds.
int Peak(const Pcm& pcm, size_t from, size_t to) {
  int peak = 0;
  for (size_t f = from; f < to && f < pcm.Frames(); ++f)
    peak = std::max({peak, std::abs(int{pcm.At(f, 0)}), std::abs(int{pcm.At(f, 1)})});
  return peak;
}

}  // namespace chv::test::e2e
