#pragma once
// The vehicle's sounds, synthesised on request from fixed seeds (the same samples every run):
//
//   engineOn      diesel six at idle under load, loop; 36 Hz firing at pitch 1, so pitch follows
//                 revolutions (pitch 1 ≈ 720 rpm)
//   engineOff     the same engine off load (overrun): softer, rounder, irregular, loop
//   engineStart   starter whine labouring over compressions, then the catch and a flare, 2 s
//   gearShift0..2 pneumatic shift: a hiss of air and a gear clunk, three variants
//   crash0..2     impacts: broadband thump, crunch and metal ring; heavy, medium, light
//   wind          low-passed noise with slow gusts, loop
//   brake         air brake applied: a half-second hiss of air into the chambers
//   brakeRelease  air brake let off: the exhaust puff of the release valve
//   skidAsphalt   tyre squeal, a wandering noisy band around 1.4 kHz, loop
//   skidGrass     tyre on grass: swishing rustle over a soft rumble, loop
//   skidSand      tyre on sand and gravel: gritty crackle over rumble, loop
//   horn          truck air horn: two detuned sawtooth-rich tones (311 and 370 Hz), 1.2 s
//   uiClick       short interface click
//   music         calm background loop: two chords cross-fading, 4 s
//
// All are mono at 44.1 kHz so that sources can place them in 3D.
#include <span>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

struct SoundInfo {
  std::string_view name;
  bool loops;  // made to repeat: the last sample leads into the first without a step
};

class SoundBank {
 public:
  static std::span<const SoundInfo> Sounds();
  static const SoundInfo* Find(std::string_view name);
  // A new clip of that name, or null when the bank has no such sound.
  static AudioClipPtr Make(std::string_view name);
};

}  // namespace engine
