#pragma once
// Clips in data are names: a sound bank name or a path under content/ (see AudioSubsystem::Clip).
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/data/codec.h"

namespace engine {

template <>
struct Codec<AudioClipPtr> {
  static constexpr bool kTextIsString = true;
  static std::string Kind() { return "sound clip name"; }
  static void Read(AudioClipPtr& v, const Json& j, LoadContext& ctx);
  static Json Write(const AudioClipPtr& v);
  static void Copy(AudioClipPtr& d, const AudioClipPtr& s, const Remap&) { d = s; }
};

}  // namespace engine
