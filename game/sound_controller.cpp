// Horn, music and their saved volumes.
#include "game/sound_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/slider.h"
#include "game/game_controller.h"
#include "game/pref_keys.h"

namespace game {

void SoundController::Awake() { soundInstance = engine::Ref<SoundController>(this); }

void SoundController::OnDestroy() {
  // The reference is cleared only while it still points here, so destroying an older controller
  // does not drop a newer one that registered in the meantime.
  if (soundInstance.get() == this) soundInstance = {};
}

void SoundController::Start() {
  // After every Awake, so the scene's controller is there whatever the file order.
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  const engine::PrefStore& store = runtime().prefs();
  // The sliders take the saved values before FixedUpdate starts copying slider to store; otherwise
  // the first step would save the sliders' initial positions over the stored volumes.
  if (gc->EffectSlider) gc->EffectSlider->SetValue(prefs::Read(store, prefs::kLastEffectValue));
  if (gc->MusicSlider) gc->MusicSlider->SetValue(prefs::Read(store, prefs::kLastMusicValue));
}

// The slider is the source: each step overwrites the source's volume and the stored value, so a
// volume set elsewhere lasts only until the next step. Without the audio source or its slider,
// that pair is left untouched.
void SoundController::FixedUpdate() {
  GameController* gc = GameController::instance.get();
  engine::PrefStore& store = runtime().prefs();
  if (Horn && gc && gc->EffectSlider) {
    Horn->volume = gc->EffectSlider->value;
    store.SetFloat(prefs::kLastEffectValue.name, Horn->volume);
  }
  if (BGMusic && gc && gc->MusicSlider) {
    BGMusic->volume = gc->MusicSlider->value;
    store.SetFloat(prefs::kLastMusicValue.name, BGMusic->volume);
  }
}

void SoundController::PlayHorn() {
  if (Horn) Horn->Play();
}

void SoundController::PlayMusic() {
  if (!BGMusic) return;
  // playOnAwake doubles as the on/off memory, not whether the clip is sounding: if it begins true,
  // the first press turns it false and stops the music.
  BGMusic->playOnAwake = !BGMusic->playOnAwake;
  if (BGMusic->playOnAwake)
    BGMusic->Play();
  else
    BGMusic->Stop();
}

void SoundController::Describe(engine::TypeBuilder<SoundController>& t) {
  t.Name("SoundController");
  t.Field("Horn", &SoundController::Horn);
  t.Field("BGMusic", &SoundController::BGMusic);
  t.Method("PlayHorn", &SoundController::PlayHorn);
  t.Method("PlayMusic", &SoundController::PlayMusic);
}

void SetSound::Awake() {
  if (!soundmanager) return;
  const engine::PrefStore& store = runtime().prefs();
  // The key test keeps the volume already set on the source when nothing has been saved yet. No
  // slider is involved, so this works in scenes without the settings panel.
  if (soundmanager->Horn && store.HasKey(prefs::kLastEffectValue.name))
    soundmanager->Horn->volume = prefs::Read(store, prefs::kLastEffectValue);
  if (soundmanager->BGMusic && store.HasKey(prefs::kLastMusicValue.name))
    soundmanager->BGMusic->volume = prefs::Read(store, prefs::kLastMusicValue);
}

void SetSound::Describe(engine::TypeBuilder<SetSound>& t) {
  t.Name("SetSound");
  t.Field("soundmanager", &SetSound::soundmanager);
}

}  // namespace game
