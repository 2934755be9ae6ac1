#pragma once
// Sound data in memory: interleaved float samples in -1..1. Clips come from WAV/Ogg files under
// content/, from the synthesised sound bank, or from code; a clip never changes once made, so
// sources and the device share it freely.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // `samples` holds frames × channels values, frame after frame. Null when the data cannot be a
  // clip (no channels, a rate of 0, or a count that is not a whole number of frames).
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // frames per second
  int64_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / frequency_; }  // seconds
  const std::vector<float>& samples() const { return samples_; }
  // Unique per clip in the process; devices key their copies of the data by it.
  uint64_t id() const { return id_; }

 private:
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  std::string name_;
  std::vector<float> samples_;
  int channels_;
  int frequency_;
  int64_t frames_;
  uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
