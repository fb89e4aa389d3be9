// Every shipped sound, played for ten minutes at Tempo 0, 50 and 100 through the real engine
// on the offline device: it loads, its file has no problem and its chain no warning, every
// rule plays, nothing clips, the output stays centred, silences stay as short as the sound's
// design allows, and level and pan move when the recipe asks them to (and only then).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/files/sound_files.h"
#include "tools/chvtool/analysis.h"
#include "tools/soundreport/render.h"

namespace chv {
namespace {

constexpr double kMinutes = 10;
constexpr uint32_t kSeed = 4242;
constexpr int kSilentBelow = 24;  // |sample| of both channels: about -63 dBFS
constexpr int kClipAt = 32500;    // within 1% of full scale
constexpr int kClipRun = 3;       // that many frames in a row at the rails is clipping
constexpr double kMaxDc = 0.004;  // of full scale, over any 10 s block
constexpr double kBlockSeconds = 10;
constexpr double kOffCentre = 0.05;     // a balance this far from 0 is heard to one side
constexpr double kMinOffCentre = 0.03;  // of the audible time, to each side, when pans are asked

// The longest silence, in seconds, each sound's design allows at Tempo 0, 50 and 100: the
// longest pause its rules ask for plus the quiet within its samples. Continuous textures
// allow none to speak of.
struct Design {
  const char* name;
  double maxSilence[3];
};
constexpr Design kDesigns[] = {
    {"cricket", {4.0, 1.8, 1.8}},   // pauses of up to 2 s when cool, gaps between chirps
    {"crickets", {0.3, 0.3, 0.3}},  // a trill without end
    {"katydids", {2.5, 1.4, 1.4}},  // the calls' own gaps and short pauses
    {"frogs", {3.0, 1.6, 1.6}},    {"rain", {0.1, 0.1, 0.1}},  {"fire", {0.1, 0.1, 0.1}},
    {"stream", {0.1, 0.1, 0.1}},   {"birds", {6.5, 3.0, 3.0}},  // silence between phrases is part
                                                                // of a garden
    {"surf", {2.2, 1.0, 1.0}},   // a quiet spell between waves when Tempo is low
    {"clock", {0.6, 0.6, 0.6}},  // tick to tock
};
constexpr int16_t kTempos[] = {0, 50, 100};

class Analysis final : public report::FrameConsumer {
 public:
  explicit Analysis(uint32_t rate) : rate_(rate) {}

  void Frames(const int16_t* s, uint32_t frames) override {
    for (uint32_t i = 0; i < frames; ++i) {
      const int l = s[2 * i], r = s[2 * i + 1];
      // Silence runs.
      if (std::abs(l) < kSilentBelow && std::abs(r) < kSilentBelow) {
        if (++silentRun_ > longestSilence_) longestSilence_ = silentRun_;
      } else {
        silentRun_ = 0;
      }
      // Clipping runs, either channel.
      clipRunL_ = std::abs(l) >= kClipAt ? clipRunL_ + 1 : 0;
      clipRunR_ = std::abs(r) >= kClipAt ? clipRunR_ + 1 : 0;
      longestClip_ = std::max({longestClip_, clipRunL_, clipRunR_});
      // DC per block.
      blockSum_ += l + r;
      if (++blockFrames_ == static_cast<uint64_t>(kBlockSeconds * rate_)) {
        maxDc_ = std::max(
            maxDc_, std::fabs(blockSum_ / (2.0 * static_cast<double>(blockFrames_) * 32768.0)));
        blockSum_ = 0;
        blockFrames_ = 0;
      }
      // Balance of what is heard, in 50 ms windows.
      energyL_ += static_cast<double>(l) * l;
      energyR_ += static_cast<double>(r) * r;
      if (++windowFrames_ == rate_ / 20) {
        const double total = energyL_ + energyR_;
        if (total > 2.0 * windowFrames_ * 300.0 * 300.0) {  // well above silence
          balances_.push_back((energyR_ - energyL_) / total);
        }
        energyL_ = energyR_ = 0;
        windowFrames_ = 0;
      }
      ++frames_;
    }
  }
  void Volume(uint32_t value) override { volumes_.insert(value); }
  void Buffer(int rule) override { rules_.insert(rule); }

  double LongestSilenceSeconds() const { return static_cast<double>(longestSilence_) / rate_; }
  int LongestClip() const { return longestClip_; }
  double MaxDc() const { return maxDc_; }
  double Seconds() const { return static_cast<double>(frames_) / rate_; }
  const std::set<int>& Rules() const { return rules_; }
  // Distinct device levels (the louder channel) and distinct balances between the channels.
  std::set<uint32_t> Levels() const {
    std::set<uint32_t> out;
    for (uint32_t v : volumes_) out.insert(std::max(v & 0xFFFF, v >> 16));
    return out;
  }
  std::set<int> Pans() const {
    std::set<int> out;
    for (uint32_t v : volumes_)
      out.insert(static_cast<int>(v >> 16) / 512 - static_cast<int>(v & 0xFFFF) / 512);
    return out;
  }
  // The share of audible 50 ms windows heard off centre to the left and to the right, by
  // the balance (R - L) / (R + L) of their energy.
  double OffCentre(int side) const {
    if (balances_.empty()) return 0;
    size_t n = 0;
    for (double b : balances_)
      if (side * b > kOffCentre) ++n;
    return static_cast<double>(n) / static_cast<double>(balances_.size());
  }

 private:
  uint32_t rate_;
  uint64_t frames_ = 0;
  int silentRun_ = 0, longestSilence_ = 0;
  int clipRunL_ = 0, clipRunR_ = 0, longestClip_ = 0;
  double blockSum_ = 0;
  uint64_t blockFrames_ = 0;
  double maxDc_ = 0;
  double energyL_ = 0, energyR_ = 0;
  uint32_t windowFrames_ = 0;
  std::vector<double> balances_;
  std::set<uint32_t> volumes_;
  std::set<int> rules_;
};

std::vector<uint8_t> ShippedSound(const std::string& name) {
  std::vector<uint8_t> bytes;
  ReadWholeFile(std::string(CHIRRAVA_SOUNDS_BUILD_DIR) + "/" + name + ".chv", kMaxSoundFileBytes,
                bytes);
  return bytes;
}

bool AsksForPan(const ChvFile& f) {
  for (const TRule& r : f.rules)
    if (r.panPct != 0 && r.panMax != 0) return true;
  return false;
}

bool AsksForLevels(const ChvFile& f) {
  std::set<int16_t> set;
  for (const TRule& r : f.rules) {
    if (r.levelPct != 0 || r.levelScale != 0 || r.boostTempo != 0) return true;
    if (r.setLevel != 0) set.insert(r.setLevel);
  }
  return set.size() > 1;
}

// The one level a recipe sets for all its rules, or 0: the first buffer after a start plays
// at the plain Volume, every later one at that level.
int16_t OnlySetLevel(const ChvFile& f) {
  std::set<int16_t> set;
  for (const TRule& r : f.rules)
    if (r.setLevel != 0) set.insert(r.setLevel);
  return set.size() == 1 && *set.begin() != 100 ? *set.begin() : 0;
}

struct Case {
  Design design;
  int tempoIndex;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.design.name << " at Tempo " << kTempos[c.tempoIndex];
}

class ShippedSoundTest : public testing::TestWithParam<Case> {};

TEST_P(ShippedSoundTest, PlaysTenMinutesAsDesigned) {
  const Case c = GetParam();
  const int16_t tempo = kTempos[c.tempoIndex];
  const std::vector<uint8_t> bytes = ShippedSound(c.design.name);
  ASSERT_FALSE(bytes.empty()) << c.design.name << ".chv was not built";

  ChvFile file;
  const std::vector<std::string> problems = tool::FileProblems(bytes, file);
  EXPECT_TRUE(problems.empty()) << problems.front();
  const std::vector<std::string> warnings = tool::ChainWarnings(file);
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  Analysis a(file.format.nSamplesPerSec);
  std::string error;
  uint32_t rate = 0;
  ASSERT_TRUE(report::Render(bytes, {tempo, 100, kSeed, kMinutes * 60}, a, nullptr, rate, error))
      << error;
  ASSERT_GE(a.Seconds(), kMinutes * 60 - 1);

  for (int i = 0; i < static_cast<int>(file.rules.size()); ++i)
    EXPECT_TRUE(a.Rules().count(i)) << "rule " << i << " never played";
  EXPECT_LT(a.LongestClip(), kClipRun);
  EXPECT_LT(a.MaxDc(), kMaxDc);
  EXPECT_LE(a.LongestSilenceSeconds(), c.design.maxSilence[c.tempoIndex]);

  if (std::getenv("CHIRRAVA_SOUND_REPORT"))
    std::printf(
        "%s T%d: silence %.2f s, dc %.5f, clip %d, left %.2f right %.2f, %zu levels, %zu pans, %zu "
        "rules\n",
        c.design.name, tempo, a.LongestSilenceSeconds(), a.MaxDc(), a.LongestClip(),
        a.OffCentre(-1), a.OffCentre(1), a.Levels().size(), a.Pans().size(), a.Rules().size());
  if (AsksForPan(file)) {
    EXPECT_GE(a.Pans().size(), 5u) << "pans the device was given";
    EXPECT_GT(a.OffCentre(-1), kMinOffCentre) << "hardly ever heard on the left";
    EXPECT_GT(a.OffCentre(1), kMinOffCentre) << "hardly ever heard on the right";
  } else {
    EXPECT_EQ(a.Pans(), std::set<int>{0});
    EXPECT_EQ(a.OffCentre(-1) + a.OffCentre(1), 0.0);
  }
  if (AsksForLevels(file))
    EXPECT_GE(a.Levels().size(), 5u) << "levels the device was given";
  else
    EXPECT_EQ(a.Levels().size(), OnlySetLevel(file) != 0 ? 2u : 1u);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Design& d : kDesigns)
    for (int t = 0; t < 3; ++t) cases.push_back({d, t});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sounds, ShippedSoundTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& p) {
                           return std::string(p.param.design.name) + "_tempo" +
                                  std::to_string(kTempos[p.param.tempoIndex]);
                         });

// The set under test is the set that is built: a sound added to sounds/ without a design here
// (or the other way round) fails.
TEST(ShippedSounds, EverySoundHasADesign) {
  std::set<std::string> built;
  const std::string names = CHIRRAVA_SOUND_NAMES;
  size_t start = 0;
  while (start <= names.size()) {
    const size_t semi = names.find(',', start);
    const std::string n =
        names.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    if (!n.empty()) built.insert(n);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  std::set<std::string> designed;
  for (const Design& d : kDesigns) designed.insert(d.name);
  EXPECT_EQ(built, designed);
  EXPECT_GE(built.size(), 8u);
  EXPECT_TRUE(built.count("cricket"));
}

}  // namespace
}  // namespace chv
