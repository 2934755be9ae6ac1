/*
 * Stores clips in data as their names and turns the names back into clips on reading, and adds the
 * audio components to the global registry.
 */
#include "engine/audio/audio_types.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/core/runtime.h"
#include "engine/data/registry.h"

namespace engine {

void Codec<AudioClipPtr>::Read(AudioClipPtr& v, const Json& j, LoadContext& ctx) {
  // Null and an empty name both mean no clip and are not errors.
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a sound clip name, got " + Show(j));
  const std::string name = j.get<std::string>();
  if (name.empty()) return;
  std::string error;
  AudioSubsystem* audio = ctx.runtime ? ctx.runtime->GetSubsystem<AudioSubsystem>() : nullptr;
  // With a subsystem, equal names share one cached clip; without one, each read loads its own.
  v = audio ? audio->FindClip(name, error) : LoadClipByName(ctx.runtime, name, error);
  if (!v) ctx.Fail(error);
}

Json Codec<AudioClipPtr>::Write(const AudioClipPtr& v) { return v ? Json(v->name()) : Json(nullptr); }

void RegisterAudioTypes() {
  Registry& r = Registry::Global();
  r.Add<AudioSource>();
  r.Add<AudioListener>();
}

}  // namespace engine
