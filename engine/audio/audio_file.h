#pragma once
// Reading and writing sound files: WAV (PCM 8/16/24/32-bit, 32-bit float) of our own, Ogg Vorbis
// through stb_vorbis. Readers return null and say why in `error`.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

AudioClipPtr DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error);
AudioClipPtr DecodeOgg(std::span<const uint8_t> bytes, std::string name, std::string& error);
// By the file's extension (.wav or .ogg); the clip is called `name`.
AudioClipPtr LoadAudioFile(const std::filesystem::path& path, std::string name, std::string& error);

// 16-bit PCM; `samples` interleaved frames of `channels`, clipped to -1..1.
bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int channels, int frequency,
              std::string& error);
inline bool WriteWav(const std::filesystem::path& path, const AudioClip& clip, std::string& error) {
  return WriteWav(path, clip.samples(), clip.channels(), clip.frequency(), error);
}

}  // namespace engine
