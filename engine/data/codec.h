/*
 * Turns typed fields into JSON and back and copies them between objects, with one Codec
 * specialisation for each kind of type. Kind words the expected form for error messages, Read
 * checks and stores, Write produces JSON, and Copy fills a clone's field. Codecs for lists,
 * optionals and maps hand each element to the element type's codec, so they nest freely.
 * References cannot be looked up while reading, so they leave a deferred step with the LoadContext
 * that fills the field later. CheckRange is a separate walk over a value already read, and uses
 * ctx.field, as Read does, to name the element at fault.
 */
#pragma once
// How each field type reads from data, writes back, and copies into a clone. Add a
// specialisation of Codec<T> to make a new type usable as a field or method argument.
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/data/schema.h"
#include "engine/math/color.h"
#include "engine/math/rotation.h"

namespace engine {

// Whether typed text is the value itself (texts, paths, enum names) rather than JSON.
template <class C>
constexpr bool TextIsString() {
  // The flag is optional: a codec that does not declare kTextIsString counts as false, so its
  // typed text is JSON.
  if constexpr (requires { C::kTextIsString; }) return C::kTextIsString;
  else return false;
}

// A short rendering of a value for error messages.
std::string Show(const Json& j);
// The path a reference is written as: "/Root/Child".
Json WritePath(const GameObject* object);

// ---- scalars ----------------------------------------------------------------------------------

template <>
struct Codec<bool> {
  static std::string Kind() { return "bool"; }
  static void Read(bool& v, const Json& j, LoadContext& ctx) {
    // The lines after a Fail, here and in the other codecs, rely on it not returning; they use the
    // value as if the check had passed.
    if (!j.is_boolean()) ctx.Fail("expected a bool, got " + Show(j));
    v = j.get<bool>();
  }
  static Json Write(const bool& v) { return v; }
  static void Copy(bool& d, const bool& s, const Remap&) { d = s; }
};

// A number that a float holds without turning into infinity.
inline bool FitsFloat(const Json& j) {
  // The value has to be a number already, as get<double>() throws for other JSON types; callers
  // therefore test is_number() first.
  const double d = j.get<double>();
  // Compared as a double, before any narrowing: 1e39 is finite here but above the largest float,
  // about 3.4e38.
  return std::isfinite(d) && std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Takes whole numbers in any of the three forms the JSON library keeps (unsigned, signed,
// floating), each checked against the range of int before the cast.
template <>
struct Codec<int> {
  static std::string Kind() { return "integer"; }
  static void Read(int& v, const Json& j, LoadContext& ctx) {
    // Read apart from signed ones: above 2^63 a signed read wraps into range.
    if (j.is_number_unsigned()) {
      // Only the upper bound needs a test here, since an unsigned number cannot be below the
      // minimum.
      if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        ctx.Fail("integer " + Show(j) + " is out of range");
      v = static_cast<int>(j.get<unsigned long long>());
      return;
    }
    if (j.is_number_integer()) {
      const auto wide = j.get<long long>();
      if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        ctx.Fail("integer " + Show(j) + " is out of range");
      v = static_cast<int>(wide);
      return;
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      // Whole floats are accepted, so 3.0 reads as 3 and 3.5 is refused. The bound is tested
      // before the cast because casting a double outside int's range is undefined.
      if (std::floor(d) == d && std::abs(d) < 2147483648.0) {
        v = static_cast<int>(d);
        return;
      }
    }
    ctx.Fail("expected an integer, got " + Show(j));
  }
  static Json Write(const int& v) { return v; }
  static void Copy(int& d, const int& s, const Remap&) { d = s; }
};

template <>
struct Codec<float> {
  static std::string Kind() { return "number"; }
  static void Read(float& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + Show(j));
    if (!FitsFloat(j)) ctx.Fail("number " + Show(j) + " is out of range");
    v = j.get<float>();
  }
  static Json Write(const float& v) { return v; }
  static void Copy(float& d, const float& s, const Remap&) { d = s; }
};

template <>
struct Codec<std::string> {
  static std::string Kind() { return "text"; }
  static constexpr bool kTextIsString = true;
  static void Read(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text, got " + Show(j));
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
  static void Copy(std::string& d, const std::string& s, const Remap&) { d = s; }
};

// ---- vectors, rotations, colours --------------------------------------------------------------

template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string Kind() { return "array of " + std::to_string(N) + " numbers"; }
  static void Read(V& v, const Json& j, LoadContext& ctx) {
    // The length must match exactly, since the loop below indexes N elements without looking at
    // the size again.
    if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + Show(j));
    for (int i = 0; i < N; ++i) {
      const Json& e = j[static_cast<std::size_t>(i)];
      if (!e.is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + Show(j));
      if (!FitsFloat(e)) ctx.Fail("number " + Show(e) + " is out of range");
      v[i] = e.template get<float>();
    }
  }
  static Json Write(const V& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(v[i]);
    return out;
  }
  static void Copy(V& d, const V& s, const Remap&) { d = s; }
};
template <> struct Codec<glm::vec2> : VecCodec<2> {};
template <> struct Codec<glm::vec3> : VecCodec<3> {};
template <> struct Codec<glm::vec4> : VecCodec<4> {};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<glm::quat> {
  static std::string Kind() { return "array of 3 angles"; }
  static void Read(glm::quat& q, const Json& j, LoadContext& ctx) {
    glm::vec3 e;
    VecCodec<3>::Read(e, j, ctx);
    // Only the rotation is kept, not the angles it came from. Written angles are worked out afresh
    // and may differ from those read, as 370 and 10 degrees are the same turn.
    q = Euler(e);
  }
  static Json Write(const glm::quat& q) { return VecCodec<3>::Write(EulerAngles(q)); }
  static void Copy(glm::quat& d, const glm::quat& s, const Remap&) { d = s; }
};

template <>
struct Codec<Color> {
  static std::string Kind() { return "colour (\"#rrggbb[aa]\" or [r, g, b, a])"; }
  static void Read(Color& c, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
      // Text that does not parse falls through to the Fail at the end, which names all accepted
      // forms.
      if (auto parsed = Color::FromHex(j.get<std::string>())) {
        c = *parsed;
        return;
      }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // Starts at 1 so that a colour of three numbers is opaque: [0.2, 0.4, 0.6] becomes (0.2,
      // 0.4, 0.6, 1).
      float ch[4] = {1, 1, 1, 1};
      bool ok = true;
      for (std::size_t i = 0; i < j.size(); ++i) {
        // Once ok is false the later elements are no longer read. is_number() stands before
        // FitsFloat, which would throw on a text.
        ok = ok && j[i].is_number() && FitsFloat(j[i]);
        if (ok) ch[i] = j[i].get<float>();
      }
      if (ok) {
        c = {ch[0], ch[1], ch[2], ch[3]};
        return;
      }
    }
    ctx.Fail("expected a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]), got " + Show(j));
  }
  // Written as hex text whichever form it was read from.
  static Json Write(const Color& c) { return c.ToHex(); }
  static void Copy(Color& d, const Color& s, const Remap&) { d = s; }
};

// ---- enums: give the enum an `EnumEntries(E)` found by lookup, returning name/value pairs ----

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumEntries(e); };

// Works for an enum whose EnumEntries is found by argument lookup, which is why a dummy E{} is
// passed. Names must match exactly, upper and lower case included. If two entries share a value,
// both names can be read and the first is the one written.
template <NamedEnum E>
struct Codec<E> {
  static std::string Kind() {
    std::string names;
    for (const auto& [name, value] : EnumEntries(E{})) names += (names.empty() ? "" : ", ") + std::string(name);
    return "one of " + names;
  }
  static constexpr bool kTextIsString = true;
  static void Read(E& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
      const auto text = j.get<std::string>();
      for (const auto& [name, value] : EnumEntries(E{}))
        if (name == text) {
          v = value;
          return;
        }
      ctx.Fail("unknown value " + Show(j) + ": expected " + Kind());
    }
    ctx.Fail("expected " + Kind() + ", got " + Show(j));
  }
  static Json Write(const E& v) {
    for (const auto& [name, value] : EnumEntries(E{}))
      if (value == v) return std::string(name);
    return static_cast<long long>(v);
  }
  static void Copy(E& d, const E& s, const Remap&) { d = s; }
};

// ---- references -------------------------------------------------------------------------------

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>>> {
  static constexpr bool kTextIsString = true;
  static std::string Kind() {
    if constexpr (std::is_same_v<T, GameObject>) return "object path";
    else return "path of an object with " + TypeOf<T>().name;
  }
  static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
    // Cleared first, so null, an empty text and the word "null" all leave an empty reference
    // rather than the field's old one.
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected " + Kind() + ", got " + Show(j));
    std::string path = j.get<std::string>();
    if (path.empty() || path == "null") return;
    Ref<T>* slot = &v;
    // The object named may not be loaded yet, so the lookup waits. The path is captured by value
    // because the local dies with this call; the slot is a bare pointer, so the field must stay at
    // its address until the step runs.
    ctx.Defer([slot, path](LoadContext& c) {
      GameObject* o = c.Resolve(path);
      if (!o) c.Fail("no object at \"" + path + "\"");
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = o;
      } else {
        // The path names an object, and the component is then picked by type; an object without
        // one is an error, not an empty reference.
        T* t = o->GetComponent<T>();
        if (!t) c.Fail("object \"" + path + "\" has no " + TypeOf<T>().name);
        *slot = t;
      }
    });
  }
  static Json Write(const Ref<T>& v) {
    const T* t = v.get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return WritePath(t);
    else return WritePath(&t->gameObject());
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, const Remap& remap) {
    T* t = s.get();
    // The remap leads from a source object to its counterpart in the clone. A reference into the
    // cloned part follows to the copy; one to something outside it keeps the original target, and
    // an empty one stays empty.
    auto it = t ? remap.find(t) : remap.end();
    // The cast is unchecked and relies on the counterpart having the same type as the source.
    d = it == remap.end() ? t : static_cast<T*>(it->second);
  }
};

// ---- lists ------------------------------------------------------------------------------------

template <class T>
struct Codec<std::vector<T>> {
  static std::string Kind() { return "list of " + Codec<T>::Kind(); }
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a " + Kind() + ", got " + Show(j));
    v.clear();
    v.resize(j.size());  // sized once: deferred references point into it
    // The name is extended for each element, so an error in "points" reads "points[2]", and it is
    // put back after the loop for whatever is read next.
    const std::string field = ctx.field;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      // std::vector<bool> packs its elements and cannot give out a bool&, so the value goes
      // through a local.
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        Codec<bool>::Read(b, j[i], ctx);
        v[i] = b;
      } else {
        Codec<T>::Read(v[i], j[i], ctx);
      }
    }
    ctx.field = field;
  }
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) {
      if constexpr (std::is_same_v<T, bool>) out.push_back(static_cast<bool>(e));
      else out.push_back(Codec<T>::Write(e));
    }
    return out;
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const Remap& remap) {
    // Resized rather than cleared: elements already there are overwritten in place and surplus
    // ones dropped.
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) d[i] = s[i];
      else Codec<T>::Copy(d[i], s[i], remap);
    }
  }
};

// ---- optional values and named entries ---------------------------------------------------------

// Null or absent: none.
template <class T>
struct Codec<std::optional<T>> {
  static std::string Kind() { return Codec<T>::Kind() + " or null"; }
  // Passes on the inner type's answer, so an optional text is still typed without quotes.
  static constexpr bool kTextIsString = TextIsString<Codec<T>>();
  static void Read(std::optional<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v.emplace();  // read in place: deferred references point into it
    Codec<T>::Read(*v, j, ctx);
  }
  static Json Write(const std::optional<T>& v) { return v ? Codec<T>::Write(*v) : Json(nullptr); }
  static void Copy(std::optional<T>& d, const std::optional<T>& s, const Remap& remap) {
    if (!s) {
      d.reset();
      return;
    }
    // A value already present is reused and overwritten; only an empty target gets a new one.
    if (!d) d.emplace();
    Codec<T>::Copy(*d, *s, remap);
  }
};

// An object whose keys are names ("nodes": { "F00": [x, z] }), in the order of their names.
template <class T>
struct Codec<std::map<std::string, T>> {
  static std::string Kind() { return "object of named " + Codec<T>::Kind(); }
  static void Read(std::map<std::string, T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an " + Kind() + ", got " + Show(j));
    v.clear();
    const std::string field = ctx.field;
    for (const auto& [key, value] : j.items()) {
      // Gives names such as "nodes.F00" in errors.
      ctx.field = field + "." + key;
      // v[key] creates the entry and reads into it directly. Map entries keep their address when
      // others are added, so a deferred reference inside one stays valid.
      Codec<T>::Read(v[key], value, ctx);
    }
    ctx.field = field;
  }
  static Json Write(const std::map<std::string, T>& v) {
    Json out = Json::object();
    for (const auto& [key, value] : v) out[key] = Codec<T>::Write(value);
    return out;
  }
  static void Copy(std::map<std::string, T>& d, const std::map<std::string, T>& s, const Remap& remap) {
    // Without this, keys the target has and the source lacks would survive the copy.
    d.clear();
    for (const auto& [key, value] : s) Codec<T>::Copy(d[key], value, remap);
  }
};

// ---- ranges -----------------------------------------------------------------------------------

[[noreturn]] void FailOutOfRange(double v, const FieldRange& range, const LoadContext& ctx);

// Types whose numbers a FieldRange bounds: numbers, vectors, and lists or optionals of those.
template <class T>
struct Ranged : std::false_type {};
// bool counts as arithmetic in C++, so it is excluded by hand; a range on a flag has no meaning.
template <class T>
  requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
struct Ranged<T> : std::true_type {};
template <int N>
struct Ranged<glm::vec<N, float, glm::defaultp>> : std::true_type {};
// Inherits the element's answer, so nesting works to any depth: a list of optional floats is
// ranged, a list of texts is not.
template <class T>
struct Ranged<std::vector<T>> : Ranged<T> {};
template <class T>
struct Ranged<std::optional<T>> : Ranged<T> {};
// Maps follow the same rule, judged by their values and not by their keys.
template <class T>
struct Ranged<std::map<std::string, T>> : Ranged<T> {};

// Descends to the single numbers and fails at the first one outside the range. The branches are
// picked at compile time by what the type offers: length() and indexing for a vector, has_value()
// for an optional, key and value pairs for a map, and anything left is taken as a list. Empty
// containers pass.
template <class T>
void CheckRange(const T& v, const FieldRange& range, LoadContext& ctx) {
  if constexpr (std::is_arithmetic_v<T>) {
    if (!range.Holds(static_cast<double>(v))) FailOutOfRange(static_cast<double>(v), range, ctx);
  } else if constexpr (requires { v.length(); v[0]; }) {
    // Components share the field's name in the error, since ctx.field is not extended here as it
    // is for lists and maps.
    for (int i = 0; i < T::length(); ++i)
      if (!range.Holds(v[i])) FailOutOfRange(v[i], range, ctx);
  } else if constexpr (requires { v.has_value(); }) {
    // No value means nothing to bound, so an empty optional passes whatever the range.
    if (v) CheckRange(*v, range, ctx);
  } else if constexpr (requires { v.begin()->second; }) {
    const std::string field = ctx.field;
    for (const auto& [key, value] : v) {
      ctx.field = field + "." + key;
      CheckRange(value, range, ctx);
    }
    ctx.field = field;
  } else {
    const std::string field = ctx.field;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Nested containers add to the name as they descend, so an element of a list in a map reads
      // like "nodes.F00[1]".
      ctx.field = field + "[" + std::to_string(i) + "]";
      CheckRange(v[i], range, ctx);
    }
    ctx.field = field;
  }
}


}  // namespace engine
