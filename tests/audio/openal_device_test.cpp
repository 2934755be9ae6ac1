// OpenAL's real device path without a sound card. OpenAL Soft reads its driver choice once per
// process, so each case runs in a child process (a death-test child that exits normally) with
// ALSOFT_CONF / ALSOFT_DRIVERS set: the wave-file driver records what a device would play; a
// driver that does not exist leaves the game on the silent backend.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/audio_test_support.h"

namespace haulway_test {
namespace {

using engine::AudioBackendKind;

// Sets the variables for this test's children and clears them again afterwards.
class OpenALEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    unsetenv("ALSOFT_CONF");
    unsetenv("ALSOFT_DRIVERS");
  }
};

// The bytes per second in a WAV file's format chunk (0 while the header is not written yet).
uint32_t WavByteRate(const std::filesystem::path& wav) {
  std::ifstream in(wav, std::ios::binary);
  unsigned char b[4] = {};
  if (!in.seekg(28) || !in.read(reinterpret_cast<char*>(b), 4)) return 0;
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Plays the diesel loop on the wave device until the device has written 0.75 s of it. The
// device mixes on its own thread at its own pace, so this waits on what it wrote, not on time:
// a loaded machine only makes the wait longer. The bound on polls stops a device that hangs.
[[noreturn]] void PlayEngineOnTheDevice(const std::filesystem::path& wav) {
  {
    AudioWorld w(AudioBackendKind::OpenAL);
    if (w.audio->backend().kind() != AudioBackendKind::OpenAL) std::_Exit(2);
    w.Listener();
    engine::AudioSource* s = w.Source(engine::SoundBank::Make("engineOn"));
    s->loop = true;
    s->Play();
    for (int i = 0; i < 45; ++i) w.rt.Step(kFrame);
    constexpr long kMaxPolls = 20'000'000;
    bool written = false;
    uint32_t rate = 0;
    for (long poll = 0; poll < kMaxPolls && !written; ++poll) {
      std::error_code ec;
      if (rate == 0) rate = WavByteRate(wav);
      const auto size = std::filesystem::file_size(wav, ec);
      written = !ec && rate > 0 && size >= 44 + rate * 3 / 4 + 4096;  // 4 KB the writer may still buffer
      if (!written) std::this_thread::yield();
    }
    if (!written) std::_Exit(4);
    if (!s->isPlaying()) std::_Exit(3);
  }  // the device closes here, finishing the file
  std::_Exit(0);
}

TEST_F(OpenALEnvironment, WaveDriverRecordsTheEngine) {
  const auto dir = OutputDir();
  const auto wav = dir / "engineOn.wave-driver.wav";
  const auto conf = dir / "alsoft-wave.conf";
  std::filesystem::remove(wav);
  std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  EXPECT_EXIT(PlayEngineOnTheDevice(wav), ::testing::ExitedWithCode(0), "");

  std::string error;
  const engine::AudioClipPtr recorded = engine::LoadAudioFile(wav, "recorded", error);
  ASSERT_TRUE(recorded) << error;
  EXPECT_EQ(recorded->channels(), 2);
  EXPECT_GE(recorded->length(), 0.5);
  std::vector<float> mono = Mono(recorded->samples());
  // Skip the start, before the first frame reached the device.
  const std::span<const float> heard = std::span(mono).subspan(std::min<std::size_t>(mono.size(), 4410));
  ASSERT_GT(Rms(heard), 0.02) << "the device recorded silence";
  const Spectrum s(heard, recorded->frequency());
  EXPECT_GE(s.Fraction(20, 1000), 0.9);
  EXPECT_NEAR(Fundamental(heard, recorded->frequency(), 15, 120), 36.0, 1.5);
  if (HaveSox()) {
    const std::string stat = SoxStat(wav);
    EXPECT_LE(SoxValue(stat, "Rough   frequency:"), 500.0) << stat;
  }
}

// No device: the same game runs on the silent backend, and says so once.
[[noreturn]] void PlayWithoutADevice() {
  AudioWorld w(AudioBackendKind::OpenAL);
  if (w.audio->backend().kind() != AudioBackendKind::Silent) std::_Exit(2);
  if (engine::Log::Joined().find("sound runs silent") == std::string::npos) std::_Exit(3);
  w.Listener();
  engine::AudioSource* s = w.Source(TestClip(1.0));
  s->Play();
  w.Frames(4, 0.1);
  std::_Exit(s->isPlaying() && std::abs(s->time() - 0.3) < 1e-6 ? 0 : 4);
}

TEST_F(OpenALEnvironment, NoDeviceFallsBackToSilence) {
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  EXPECT_EXIT(PlayWithoutADevice(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace haulway_test
