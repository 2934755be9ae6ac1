#pragma once
// Shared pieces of the audio tests: a runtime with sound and a live scene, rendering through
// OpenAL's loopback device, spectra, and sox.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_file.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace haulway_test {

constexpr double kFrame = 1.0 / 60.0;  // 735 frames of audio at 44.1 kHz

// A runtime with sound of the given kind and an empty live scene.
struct AudioWorld {
  explicit AudioWorld(engine::AudioBackendKind kind) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    audio = &engine::AddAudio(rt, kind);
  }
  engine::GameObject* Object(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* o = scene.CreateObject(name, nullptr);
    o->transform().SetPosition(position);
    return o;
  }
  engine::AudioListener* Listener(glm::vec3 position = glm::vec3(0.0f)) {
    return Object("Ears", position)->AddComponent<engine::AudioListener>();
  }
  // A source that does not start by itself.
  engine::AudioSource* Source(const engine::AudioClipPtr& clip, glm::vec3 position = glm::vec3(0.0f)) {
    auto* s = Object("Sound", position)->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    return s;
  }
  void Frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) rt.Step(seconds);
  }

  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("audio");
  engine::AudioSubsystem* audio = nullptr;
};

// A clip of `seconds` of silence-free ramp data, mono 1 kHz: lengths in tests are exact.
inline engine::AudioClipPtr TestClip(double seconds, const std::string& name = "test") {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * 1000.0)), 0.25f);
  return engine::AudioClip::Create(name, std::move(samples), 1, 1000);
}

// Plays `clip` at `pitch` through OpenAL's loopback mixer, frame by frame as a game runs, and
// returns `seconds` of the stereo mix (left, right, ...).
inline std::vector<float> RenderStereo(const engine::AudioClipPtr& clip, float pitch, double seconds, bool loop,
                                       glm::vec3 position = glm::vec3(0.0f), float spatialBlend = 0.0f) {
  AudioWorld w(engine::AudioBackendKind::OpenALLoopback);
  auto* al = dynamic_cast<engine::OpenALBackend*>(&w.audio->backend());
  if (!al) {
    ADD_FAILURE() << "no OpenAL loopback device";
    return {};
  }
  w.Listener();
  engine::AudioSource* s = w.Source(clip, position);
  s->pitch = pitch;
  s->loop = loop;
  s->spatialBlend = spatialBlend;
  s->Play();
  const int perFrame = static_cast<int>(std::lround(kFrame * al->frequency()));
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  std::vector<float> out(static_cast<std::size_t>(frames * perFrame * 2));
  for (int f = 0; f < frames; ++f) {
    w.rt.Step(kFrame);  // the frame's changes reach the device at its end
    al->Render(out.data() + static_cast<std::size_t>(f * perFrame * 2), perFrame);
  }
  return out;
}

inline ::testing::AssertionResult NearVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline std::vector<float> Mono(std::span<const float> stereo) {
  std::vector<float> m(stereo.size() / 2);
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return m;
}

inline double Rms(std::span<const float> x) {
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// ---- spectra ------------------------------------------------------------------------------------

inline void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Averaged power spectrum (Hann windows of 8192 samples, half overlapping).
struct Spectrum {
  std::vector<double> power;
  double binHz = 0;

  Spectrum(std::span<const float> x, int rate, std::size_t size = 8192) : power(size / 2, 0.0) {
    binHz = static_cast<double>(rate) / static_cast<double>(size);
    std::vector<std::complex<double>> buf(size);
    int segments = 0;
    for (std::size_t at = 0; at + size <= x.size(); at += size / 2, ++segments) {
      for (std::size_t i = 0; i < size; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size));
        buf[i] = x[at + i] * hann;
      }
      Fft(buf);
      for (std::size_t k = 0; k < size / 2; ++k) power[k] += std::norm(buf[k]);
    }
    if (segments == 0) ADD_FAILURE() << "signal shorter than one analysis window";
  }
  std::size_t Bin(double hz) const {
    return std::min(power.size() - 1, static_cast<std::size_t>(std::max(0.0, std::round(hz / binHz))));
  }
  double Energy(double loHz, double hiHz) const {
    double e = 0;
    for (std::size_t k = std::max<std::size_t>(1, Bin(loHz)); k < Bin(hiHz); ++k) e += power[k];
    return e;
  }
  // Share of the energy (DC left out) between the two frequencies.
  double Fraction(double loHz, double hiHz) const { return Energy(loHz, hiHz) / Energy(0.0, 1e9); }
  double Peak(double loHz, double hiHz) const {
    double best = 0;
    for (std::size_t k = Bin(loHz); k <= Bin(hiHz); ++k) best = std::max(best, power[k]);
    return best;
  }
  double PeakHz(double loHz, double hiHz) const {
    std::size_t best = Bin(loHz);
    for (std::size_t k = Bin(loHz); k <= Bin(hiHz); ++k)
      if (power[k] > power[best]) best = k;
    return static_cast<double>(best) * binHz;
  }
  // Energy-weighted mean frequency.
  double Centroid() const {
    double e = 0, m = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
      e += power[k];
      m += power[k] * static_cast<double>(k) * binHz;
    }
    return m / e;
  }
  // Largest bin over the median bin in a band: a few for noise, thousands for a steady tone.
  double PeakToMedian(double loHz, double hiHz) const {
    std::vector<double> band(power.begin() + static_cast<long>(Bin(loHz)),
                             power.begin() + static_cast<long>(Bin(hiHz)));
    std::nth_element(band.begin(), band.begin() + static_cast<long>(band.size() / 2), band.end());
    return Peak(loHz, hiHz) / band[band.size() / 2];
  }
};

// The repetition rate of a periodic signal from its autocorrelation: the shortest lag within
// `loHz`..`hiHz` whose correlation comes within 15 % of the best one.
inline double Fundamental(std::span<const float> x, int rate, double loHz, double hiHz) {
  const std::size_t n = std::min<std::size_t>(x.size(), 65536);
  std::vector<std::complex<double>> a(2 * 65536, 0.0);
  for (std::size_t i = 0; i < n; ++i) a[i] = x[i];
  Fft(a);
  for (auto& v : a) v = std::norm(v);
  Fft(a);  // the power spectrum is real and even: a forward transform gives the autocorrelation
  const auto lo = static_cast<std::size_t>(rate / hiHz), hi = static_cast<std::size_t>(rate / loHz);
  double best = 0;
  for (std::size_t lag = lo; lag <= hi; ++lag) best = std::max(best, a[lag].real() / static_cast<double>(n - lag));
  for (std::size_t lag = lo; lag <= hi; ++lag) {
    const double r = a[lag].real() / static_cast<double>(n - lag);
    if (r >= 0.85 * best && r >= a[lag - 1].real() / static_cast<double>(n - lag + 1) &&
        r >= a[lag + 1].real() / static_cast<double>(n - lag - 1))
      return static_cast<double>(rate) / static_cast<double>(lag);
  }
  return 0.0;
}

// ---- files and sox ------------------------------------------------------------------------------

// Where rendered WAVs go: $HAULWAY_AUDIO_OUT if set (kept for listening), else a folder of this
// test program's own, removed when it ends. The folder is exported, so that child processes
// write into the same one.
inline std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("HAULWAY_AUDIO_OUT"); dir && *dir) {
    std::filesystem::create_directories(dir);
    return dir;
  }
  struct Made {
    std::filesystem::path path;
    Made() {
      std::string pattern = (std::filesystem::temp_directory_path() / "haulway-audio-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
      path = pattern;
    }
    ~Made() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Made made;
  setenv("HAULWAY_AUDIO_OUT", made.path.c_str(), 1);
  return made.path;
}

inline bool HaveSox() { return std::system("sox --version > /dev/null 2>&1") == 0; }

// What `sox FILE -n stat` prints, or "" when it did not run.
inline std::string SoxStat(const std::filesystem::path& file) {
  const std::string cmd = "sox '" + file.string() + "' -n stat 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 512> buf;
    while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    pclose(p);
  }
  return out;
}

// A number from sox stat's output, by its label ("Rough   frequency:"); NaN when missing.
inline double SoxValue(const std::string& stat, const std::string& label) {
  const auto at = stat.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(stat.c_str() + at + label.size(), nullptr);
}

}  // namespace haulway_test
