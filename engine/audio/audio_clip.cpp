/*
 * Checks and builds clips: the factory turns away bad layouts before the private constructor
 * divides by the channel count and takes the next id from a process-wide atomic counter.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextClipId{1};
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  // No samples at all is accepted and gives a clip of 0 frames; 5 samples over 2 channels is
  // refused.
  if (channels <= 0 || frequency <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) return nullptr;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int64_t>(samples_.size() / static_cast<std::size_t>(channels))),
      id_(nextClipId.fetch_add(1)) {}

}  // namespace engine
