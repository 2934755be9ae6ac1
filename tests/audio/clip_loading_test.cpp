// Clips from files and names: WAV in its common encodings, Ogg through stb_vorbis, lookup under
// content/, and clip names in scene files.
#include "audio/audio_test_support.h"

#include <cstring>

#include "data/temp_content.h"
#include "engine/audio/audio_types.h"

namespace haulway_test {
namespace {

// A RIFF/WAVE file around `data`, with a plain or an extensible fmt chunk.
std::vector<uint8_t> WavBytes(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data,
                              bool extensible = false) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    // Low byte first, as RIFF wants on whatever machine runs the test: 22050 is 0x5622 and goes
    // out as 22 56 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  // Copies exactly four characters, so a shorter chunk name has to carry its padding, as "fmt "
  // does.
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t fmtSize = extensible ? 40 : 16;
  tag("RIFF");
  // The RIFF size counts everything after itself: "WAVE", then each chunk's 8-byte header and
  // body. Four stereo 16-bit frames are 16 bytes of data, so a plain header gives 4 + 24 + 14 + 24
  // = 66. Changing the LIST body means changing the 6 here and below.
  u32(4 + 8 + fmtSize + 8 + 6 + 8 + static_cast<uint32_t>(data.size()));
  tag("WAVE");
  tag("LIST");  // a chunk readers must step over
  u32(6);
  out.insert(out.end(), {'i', 'n', 'f', 'o', '!', '!'});
  tag("fmt ");
  u32(fmtSize);
  // An extensible chunk carries 0xFFFE here and moves the real format into the first two bytes of
  // the 16-byte subformat id further down.
  u16(static_cast<uint16_t>(extensible ? 0xFFFE : format));
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(static_cast<uint16_t>(bits));
  if (extensible) {
    // The 22 bytes still to come: valid bits (2), speaker mask (4) and subformat id (16). With the
    // 16 plain bytes and this length field they make up the 40 in fmtSize. Mask 3 means front left
    // and front right, so it suits two channels only.
    u16(22);
    u16(static_cast<uint16_t>(bits));
    u32(3);
    u16(static_cast<uint16_t>(format));
    out.insert(out.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  }
  tag("data");
  u32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The same four stereo frames in each encoding: (-1, 0.5), (0, -0.5), (0.25, 0.75), (-0.25, 0).
const float kExpected[] = {-1.0f, 0.5f, 0.0f, -0.5f, 0.25f, 0.75f, -0.25f, 0.0f};

// Turns kExpected into the body of a data chunk, keeping its interleaved order. `bits` matters
// only for integer samples; floats are copied as their own four bytes.
std::vector<uint8_t> Encode(int bits, bool isFloat) {
  std::vector<uint8_t> data;
  for (float v : kExpected) {
    if (isFloat) {
      uint8_t b[4];
      std::memcpy(b, &v, 4);
      data.insert(data.end(), b, b + 4);
    } else if (bits == 8) {
      // 8-bit WAV is unsigned with silence at 128: -1 becomes 0, 0 becomes 128 and 0.75 becomes
      // 224. An expected value of +1 would give 256 and wrap to 0, so the table has to stay below
      // it.
      data.push_back(static_cast<uint8_t>(std::lround(v * 128.0f) + 128));
    } else {
      // Full scale is 2^(bits-1), so at 16 bits 0.5 is 16384 and -0.25 is -8192, written 00 E0.
      // Shifting the signed 64-bit value leaves the low bytes in two's complement at every width,
      // and -1 at 32 bits still fits.
      const auto scaled = static_cast<int64_t>(std::llround(static_cast<double>(v) * std::ldexp(1.0, bits - 1)));
      for (int i = 0; i < bits / 8; ++i) data.push_back(static_cast<uint8_t>(scaled >> (8 * i)));
    }
  }
  return data;
}

struct WavCase {
  const char* name;
  int format, bits;
  bool extensible;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of a dump of its
// bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavDecoding : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecoding, ReadsEveryEncoding) {
  const WavCase& c = GetParam();
  const std::vector<uint8_t> bytes = WavBytes(c.format, 2, 22050, c.bits, Encode(c.bits, c.format == 3), c.extensible);
  std::string error;
  engine::AudioClipPtr clip = engine::DecodeWav(bytes, "w", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->frames(), 4);
  EXPECT_NEAR(clip->length(), 4.0 / 22050.0, 1e-12);
  ASSERT_EQ(clip->samples().size(), 8u);
  // One bound for every encoding, set by the coarsest: 1/127 is just over one 8-bit step of 1/128.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(clip->samples()[i], kExpected[i], 1.0 / 127.0) << "sample " << i;
}

const WavCase kWavs[] = {
    {"Pcm8", 1, 8, false},
    {"Pcm16", 1, 16, false},
    {"Pcm24", 1, 24, false},
    {"Pcm32", 1, 32, false},
    {"Float32", 3, 32, false},
    {"ExtensibleFloat", 3, 32, true},
    {"ExtensiblePcm16", 1, 16, true},
};
// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, WavDecoding, ::testing::ValuesIn(kWavs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavErrors, SayWhatIsWrong) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* mention;
  };
  std::vector<uint8_t> noData = WavBytes(1, 1, 8000, 16, {});
  // With no samples the file ends in the data chunk's tag and size, 4 + 4 bytes. Cutting them
  // leaves a valid fmt chunk and no data chunk.
  noData.resize(noData.size() - 8);  // drop the data chunk's header
  const Case cases[] = {
      {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "RIFF"},
      {WavBytes(2, 1, 8000, 4, {1, 2, 3, 4}), "format 2"},
      {WavBytes(1, 1, 8000, 12, {1, 2, 3}), "12 bits"},
      {noData, "no fmt or data"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::DecodeWav(c.bytes, "bad", error));
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  }
}

TEST(WavFiles, WriteThenReadBack) {
  TempContent dir;
  const engine::AudioClipPtr horn = engine::SoundBank::Make("horn");
  std::string error;
  ASSERT_TRUE(engine::WriteWav(dir.Path() / "horn.wav", *horn, error)) << error;
  engine::AudioClipPtr back = engine::LoadAudioFile(dir.Path() / "horn.wav", "horn", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frames(), horn->frames());
  EXPECT_EQ(back->frequency(), horn->frequency());
  double worst = 0;
  for (std::size_t i = 0; i < horn->samples().size(); ++i)
    worst = std::max(worst, static_cast<double>(std::abs(back->samples()[i] - horn->samples()[i])));
  // Half a 16-bit step, about 0.000015: the writer has to round to the nearest step, and writer
  // and reader must use the same scale. Truncating could miss by nearly a whole step.
  EXPECT_LE(worst, 0.5 / 32768.0 + 1e-9);

  // horn.mp3 was never written, so the complaint must be about opening it. notes.txt does exist,
  // so there the message has to name the extension instead.
  EXPECT_FALSE(engine::LoadAudioFile(dir.Path() / "horn.mp3", "x", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  dir.Write("notes.txt", "hello");
  EXPECT_FALSE(engine::LoadAudioFile(dir.Path() / "notes.txt", "x", error));
  EXPECT_NE(error.find(".txt"), std::string::npos) << error;
}

TEST(OggFiles, DecodeThroughStbVorbis) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed (tools/bootstrap installs it); it makes the Ogg file";
  TempContent dir;
  const auto ogg = dir.Path() / "tone.ogg";
  const std::string cmd = "sox -n -r 44100 -c 1 '" + ogg.string() + "' synth 0.5 sine 440 vol 0.5 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string error;
  engine::AudioClipPtr clip = engine::LoadAudioFile(ogg, "tone", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_NEAR(clip->length(), 0.5, 0.01);
  const Spectrum spectrum(clip->samples(), clip->frequency());
  // The encoding is lossy, so the tone is checked by pitch and level, not sample by sample. A sine
  // of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
  EXPECT_NEAR(spectrum.PeakHz(50, 5000), 440.0, 2 * spectrum.binHz);
  EXPECT_NEAR(Rms(clip->samples()), 0.5 / std::sqrt(2.0), 0.03);

  std::vector<uint8_t> junk(200, 7);
  EXPECT_FALSE(engine::DecodeOgg(junk, "junk", error));
  EXPECT_NE(error.find("Ogg"), std::string::npos) << error;
}

// ---- names ---------------------------------------------------------------------------------------

class ClipNames : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterAudioTypes();
    engine::Log::SetEcho(false);
    // The tests search the joined log, so lines left by an earlier test must not be there to
    // match.
    engine::Log::Clear();
    std::string error;
    std::filesystem::create_directories(content.Path() / "sounds");
    // 4410 mono samples at 44100 Hz last 0.1 s, the length the lookup test expects.
    const std::vector<float> beep(4410, 0.1f);
    ASSERT_TRUE(engine::WriteWav(content.Path() / "sounds/beep.wav", beep, 1, 44100, error)) << error;
    content.Write("build.json", R"({ "scenes": ["drive", "broken"] })");
  }
  // Declared before the runtime, so it is destroyed after it and the content directory's owner
  // outlives its user.
  TempContent content;
  engine::Runtime rt;
};

TEST_F(ClipNames, BankNamesAndContentFilesResolveOnceEach) {
  UseContent(rt, content.Path());
  engine::AudioSubsystem& audio = engine::AddAudio(rt, engine::AudioBackendKind::Silent);

  const engine::AudioClipPtr beep = audio.Clip("sounds/beep");
  ASSERT_TRUE(beep);
  EXPECT_NEAR(beep->length(), 0.1, 1e-9);
  // Compares pointers: the second lookup must return the same clip object, not an equal copy.
  EXPECT_EQ(audio.Clip("sounds/beep"), beep) << "cached";
  EXPECT_TRUE(audio.Clip("sounds/beep.wav"));

  const engine::AudioClipPtr wind = audio.Clip("wind");
  ASSERT_TRUE(wind);
  EXPECT_EQ(wind->name(), "wind");
  EXPECT_EQ(audio.Clip("wind"), wind);

  std::string error;
  // FindClip hands its reason back in `error`; Clip has no such argument, so its failure is looked
  // for in the log.
  EXPECT_FALSE(audio.FindClip("sounds/nothing", error));
  EXPECT_NE(error.find("sounds/nothing"), std::string::npos) << error;
  EXPECT_FALSE(audio.Clip("sounds/nothing"));
  EXPECT_NE(engine::Log::Joined().find("sounds/nothing"), std::string::npos);
}

TEST_F(ClipNames, SceneFilesNameClips) {
  content.Scene("drive", R"({ "objects": [
    { "name": "Camera", "components": [ { "type": "AudioListener" } ] },
    { "name": "Truck", "position": [0, 0, 10], "components": [
        { "type": "AudioSource", "clip": "engineOn", "loop": true, "spatialBlend": 1, "minDistance": 5,
          "volume": 0.5, "pitch": 1.25, "priority": 10 },
        { "type": "AudioSource", "clip": "sounds/beep", "playOnAwake": false, "mute": true, "maxDistance": 50 } ] } ] })");
  content.Scene("broken", R"({ "objects": [
    { "name": "Truck", "components": [ { "type": "AudioSource", "clip": "engineOnn" } ] } ] })");
  UseContent(rt, content.Path());
  engine::AddAudio(rt, engine::AudioBackendKind::Silent);
  ASSERT_TRUE(LoadNow(rt, "drive"));
  ASSERT_TRUE(rt.failure().empty()) << rt.failure();
  // The first frame starts the sound with its clock at 0 and the second moves it by 0.1 s × 1.25,
  // hence the 0.125 below.
  rt.Step(0.1);
  rt.Step(0.1);

  engine::GameObject* truck = rt.Find("Truck");
  ASSERT_TRUE(truck);
  const std::vector<engine::AudioSource*> sources = truck->GetComponents<engine::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  engine::AudioSource* engineSound = sources[0];
  ASSERT_TRUE(engineSound->clip);
  EXPECT_EQ(engineSound->clip->name(), "engineOn");
  EXPECT_TRUE(engineSound->isPlaying()) << "plays on awake";
  EXPECT_NEAR(engineSound->time(), 0.125, 1e-6) << "one frame at pitch 1.25";
  // Volume 0.5 times minDistance over distance: the truck is 10 from the camera, so 0.5 × 5 / 10 =
  // 0.25.
  EXPECT_NEAR(engineSound->audibleGain(), 0.5 * 5.0 / 10.0, 1e-5);
  EXPECT_EQ(engineSound->priority, 10);
  engine::AudioSource* beep = sources[1];
  ASSERT_TRUE(beep->clip);
  EXPECT_EQ(beep->clip->name(), "sounds/beep");
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_TRUE(beep->mute);
  EXPECT_EQ(beep->maxDistance, 50.0f);

  rt.scenes().LoadScene("broken");
  rt.Step(0.1);
  // The failure was empty after the first scene, so this text comes from the broken one. It must
  // give both the misspelt name and the property that holds it.
  EXPECT_NE(rt.failure().find("engineOnn"), std::string::npos) << rt.failure();
  EXPECT_NE(rt.failure().find("clip"), std::string::npos) << rt.failure();
}

}  // namespace
}  // namespace haulway_test
