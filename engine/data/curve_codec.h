/*
 * Converts curve JSON to an AnimationCurve and back. Read settles where the key list is, parses
 * each key through ReadKey and Number, and assigns the target only after everything has passed, so
 * a failed read leaves the old curve intact. It moves ctx.field along as it goes so that an error
 * names the exact entry, and restores it at the end. The code relies on ctx.Fail never returning.
 */
#pragma once
// Curves in data. A list of keys, each [time, value] (flat tangents) or [time, value, inTangent,
// outTangent] or {"time", "value", "inTangent", "outTangent"} (tangents default to 0), in
// strictly increasing time:
//   [[0, 1], [0.5, 1, 0, -2], [1, 0]]
// or an object with the keys and wrap modes (Clamp, Loop, PingPong; Clamp when left out):
//   {"keys": [[0, 0], [1, 1]], "preWrapMode": "Clamp", "postWrapMode": "Loop"}
#include <string>
#include <vector>

#include "engine/data/codec.h"
#include "engine/math/animation_curve.h"

namespace engine {

template <>
struct Codec<AnimationCurve> {
  static std::string Kind() { return "curve"; }

  static void Read(AnimationCurve& v, const Json& j, LoadContext& ctx) {
    // Starts at the value itself, which is right for the plain list form; the object form
    // redirects it to the "keys" entry.
    const Json* keys = &j;
    WrapMode pre = WrapMode::Clamp, post = WrapMode::Clamp;
    const std::string field = ctx.field;
    if (j.is_object()) {
      for (const auto& [name, value] : j.items()) {
        ctx.field = field + "." + name;
        if (name == "keys")
          keys = &value;
        else if (name == "preWrapMode")
          Codec<WrapMode>::Read(pre, value, ctx);
        else if (name == "postWrapMode")
          Codec<WrapMode>::Read(post, value, ctx);
        else
          ctx.Fail("unknown entry of a curve (keys, preWrapMode, postWrapMode)");
      }
      // The loop leaves ctx.field at whichever entry came last, so it is reset before complaining
      // about the keys.
      ctx.field = field + ".keys";
      if (!j.contains("keys")) ctx.Fail("a curve object needs \"keys\"");
    }
    if (!keys->is_array()) ctx.Fail("expected a curve (a list of keys, or an object with \"keys\"), got " + Show(j));
    std::vector<Keyframe> list;
    list.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
      ctx.field = (j.is_object() ? field + ".keys" : field) + "[" + std::to_string(i) + "]";
      list.push_back(ReadKey((*keys)[i], ctx));
      // Equal times are refused too: in [[0, 1], [0, 2]] the test 0 > 0 fails at [1]. An empty
      // list passes, as no minimum count is required.
      if (i > 0 && !(list[i].time > list[i - 1].time)) ctx.Fail("curve keys must be in increasing time");
    }
    ctx.field = field;
    // Replaces the whole curve, so the wrap modes must be set after it or they would be
    // overwritten.
    v = AnimationCurve(std::move(list));
    v.preWrapMode = pre;
    v.postWrapMode = post;
  }

  // Keys come out with all four numbers, so [0, 1] is written as [0, 1, 0, 0]. One wrap mode other
  // than Clamp is enough to switch to the object form, which then states both.
  static Json Write(const AnimationCurve& v) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    if (v.preWrapMode == WrapMode::Clamp && v.postWrapMode == WrapMode::Clamp) return keys;
    return {{"keys", keys},
            {"preWrapMode", Codec<WrapMode>::Write(v.preWrapMode)},
            {"postWrapMode", Codec<WrapMode>::Write(v.postWrapMode)}};
  }

  static void Copy(AnimationCurve& d, const AnimationCurve& s, const Remap&) { d = s; }

 private:
  static float Number(const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number in a curve key, got " + Show(j));
    // A JSON number can be larger than a float can hold, 1e300 for example, so the range is tested
    // before the conversion.
    if (!FitsFloat(j)) ctx.Fail("number " + Show(j) + " is out of range");
    return j.get<float>();
  }
  static Keyframe ReadKey(const Json& j, LoadContext& ctx) {
    Keyframe k;
    // Three numbers would leave it open which tangent is meant; that length falls through to the
    // final error.
    if (j.is_array() && (j.size() == 2 || j.size() == 4)) {
      k.time = Number(j[0], ctx);
      k.value = Number(j[1], ctx);
      if (j.size() == 4) {
        k.inTangent = Number(j[2], ctx);
        k.outTangent = Number(j[3], ctx);
      }
      return k;
    }
    if (j.is_object()) {
      // Checked up front because the loop only sees entries that exist, and an absent one would
      // silently keep its default.
      if (!j.contains("time") || !j.contains("value")) ctx.Fail("a curve key needs \"time\" and \"value\"");
      for (const auto& [name, value] : j.items()) {
        if (name == "time")
          k.time = Number(value, ctx);
        else if (name == "value")
          k.value = Number(value, ctx);
        else if (name == "inTangent")
          k.inTangent = Number(value, ctx);
        else if (name == "outTangent")
          k.outTangent = Number(value, ctx);
        else
          ctx.Fail("unknown entry \"" + name + "\" of a curve key (time, value, inTangent, outTangent)");
      }
      return k;
    }
    ctx.Fail("expected a curve key ([time, value], [time, value, inTangent, outTangent] or an object), got " + Show(j));
  }
};

}  // namespace engine
