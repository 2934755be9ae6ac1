#pragma once
// Describing a type once for the data layer:
//
//   void GameController::Describe(engine::TypeBuilder<GameController>& t) {
//     t.Name("GameController");
//     t.Field("PlayPanel", &GameController::PlayPanel);
//     t.Method("PanelSettings", &GameController::PanelSettings);
//   }
//
// Components are then registered by name (Registry::Add<T>()); plain structs with a Describe
// become usable as fields (lists of job records, say).
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/component.h"
#include "engine/data/codec.h"
#include "engine/data/schema.h"

namespace engine {

template <class T>
concept Described = requires(TypeBuilder<T>& b) { T::Describe(b); };

template <class T>
const ClassSchema& SchemaOf();

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ClassSchema& schema) : s_(schema) {}

  TypeBuilder& Name(std::string name) {
    s_.name = std::move(name);
    return *this;
  }
  // Execution order of a component type: lower runs first in every phase.
  TypeBuilder& Order(int order) {
    s_.order = order;
    return *this;
  }
  // A field whose object hears of every value data writes to it (through `changed`), for
  // state derived from it that is not recomputed on its own.
  template <class U, class C, class N>
  TypeBuilder& Field(std::string name, U C::*member, void (N::*changed)()) {
    static_assert(std::is_base_of_v<N, T>, "the hook must belong to the described type or a base");
    Field(std::move(name), member);
    FieldInfo& f = s_.fields.back();
    f.read = [read = std::move(f.read), changed](void* self, const Json& j, LoadContext& ctx) {
      read(self, j, ctx);
      (static_cast<T*>(self)->*changed)();
    };
    return *this;
  }

  template <class U, class C>
  TypeBuilder& Field(std::string name, U C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type or a base");
    return Bind<U, false>(
        std::move(name),
        [member](T& self, U&& value) {
          if constexpr (std::is_move_assignable_v<U>) self.*member = std::move(value);
        },
        [member](const T& self) -> const U& { return self.*member; },
        [member](T& self, const T& original, const Remap& remap) { Codec<U>::Copy(self.*member, original.*member, remap); },
        [member](T& self) -> U* { return &(self.*member); });
  }

  // A field read and written through the type's own accessors, so that the member stays private
  // and the setter sees every value that data gives.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter) {
    using U = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    return Bind<U, true>(
        std::move(name), [setter](T& self, U&& value) { std::invoke(setter, self, std::move(value)); },
        [getter](const T& self) -> U { return std::invoke(getter, self); },
        [getter, setter](T& self, const T& original, const Remap& remap) {
          U value = std::invoke(getter, self);
          Codec<U>::Copy(value, std::invoke(getter, original), remap);
          std::invoke(setter, self, std::move(value));
        },
        nullptr);
  }

  // Bounds on the field added last (a number, a vector's components, a list's elements), checked
  // whenever data sets it: Min/Max include the bound, Above/Below do not.
  TypeBuilder& Min(double v) { return Bound([v](FieldRange& r) { r.min = v, r.minOpen = false; }); }
  TypeBuilder& Above(double v) { return Bound([v](FieldRange& r) { r.min = v, r.minOpen = true; }); }
  TypeBuilder& Max(double v) { return Bound([v](FieldRange& r) { r.max = v, r.maxOpen = false; }); }
  TypeBuilder& Below(double v) { return Bound([v](FieldRange& r) { r.max = v, r.maxOpen = true; }); }
  TypeBuilder& Range(double lo, double hi) { return Min(lo).Max(hi); }
  // Data that leaves the field added last out is refused.
  TypeBuilder& Required() {
    LastField().required = true;
    return *this;
  }

  // Every field of a described member struct, under its own name, as a field of this type;
  // a name this type has already described stays its own.
  template <class S, class C>
  TypeBuilder& Fields(S C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type or a base");
    for (const FieldInfo& inner : SchemaOf<S>().fields) {
      if (s_.Field(inner.name)) continue;
      FieldInfo f = inner;
      f.read = [member, read = inner.read](void* self, const Json& j, LoadContext& ctx) {
        read(&(static_cast<T*>(self)->*member), j, ctx);
      };
      f.write = [member, write = inner.write](const void* self) {
        return write(&(static_cast<const T*>(self)->*member));
      };
      f.copy = [member, copy = inner.copy](void* self, const void* original, const Remap& remap) {
        copy(&(static_cast<T*>(self)->*member), &(static_cast<const T*>(original)->*member), remap);
      };
      s_.fields.push_back(std::move(f));
    }
    return *this;
  }

  template <class R, class C>
  TypeBuilder& Method(std::string name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    MethodInfo m;
    m.name = std::move(name);
    m.call = [fn](void* self, const Json*, LoadContext&) { (static_cast<T*>(self)->*fn)(); };
    s_.methods.push_back(std::move(m));
    return *this;
  }

  template <class R, class C, class A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Arg = std::remove_cvref_t<A>;
    MethodInfo m;
    m.name = std::move(name);
    m.hasArg = true;
    m.argKind = Codec<Arg>::Kind();
    m.argTextIsString = TextIsString<Codec<Arg>>();
    m.call = [fn](void* self, const Json* arg, LoadContext& ctx) {
      Arg value{};
      Codec<Arg>::Read(value, *arg, ctx);
      ctx.RunFixups();
      (static_cast<T*>(self)->*fn)(value);
    };
    m.checkArg = [](const Json& arg, const LoadContext& where) {
      LoadContext scratch;  // references are checked when the call is made
      scratch.file = where.file;
      scratch.objectPath = where.objectPath;
      scratch.field = where.field;
      Arg value{};
      Codec<Arg>::Read(value, arg, scratch);
    };
    s_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  FieldInfo& LastField() {
    if (s_.fields.empty()) throw std::logic_error(s_.name + ": a bound or flag before any field");
    return s_.fields.back();
  }
  template <class F>
  TypeBuilder& Bound(F&& apply) {
    FieldInfo& f = LastField();
    if (!f.rangeable) throw std::logic_error(s_.name + "." + f.name + ": only numbers take a range");
    if (!*f.range) f.range->emplace();
    apply(**f.range);
    return *this;
  }

  // `slot` reads straight into the member (deferred references point into it); null for
  // properties, which read into a value and hand it to the setter (so no references there).
  template <class U, bool kProperty, class Set, class Get, class CopyFn>
  TypeBuilder& Bind(std::string name, Set set, Get get, CopyFn copy, std::function<U*(T&)> slot) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Codec<U>::Kind();
    f.textIsString = TextIsString<Codec<U>>();
    f.rangeable = Ranged<U>::value;
    f.range = std::make_shared<std::optional<FieldRange>>();
    f.read = [set, slot, range = f.range](void* self, const Json& j, LoadContext& ctx) {
      T& t = *static_cast<T*>(self);
      if constexpr (!Ranged<U>::value && !kProperty) {
        (void)set, (void)range;
        Codec<U>::Read(*slot(t), j, ctx);
      } else {
        if constexpr (!kProperty)
          if (!*range) {
            Codec<U>::Read(*slot(t), j, ctx);
            return;
          }
        // Through a value: a refused number never reaches the object.
        U value{};
        Codec<U>::Read(value, j, ctx);
        if constexpr (Ranged<U>::value)
          if (*range) CheckRange(value, **range, ctx);
        set(t, std::move(value));
      }
    };
    f.write = [get](const void* self) { return Codec<U>::Write(get(*static_cast<const T*>(self))); };
    f.copy = [copy](void* self, const void* original, const Remap& remap) {
      copy(*static_cast<T*>(self), *static_cast<const T*>(original), remap);
    };
    s_.fields.push_back(std::move(f));
    return *this;
  }

  ClassSchema& s_;
};

template <class T>
const ClassSchema& SchemaOf() {
  static const ClassSchema schema = [] {
    ClassSchema s;
    s.name = detail::DemangledName(typeid(T));
    if constexpr (std::is_base_of_v<Component, T>)
      s.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    TypeBuilder<T> builder(s);
    if constexpr (Described<T>) T::Describe(builder);
    return s;
  }();
  return schema;
}

void ReadFields(const ClassSchema& schema, void* self, const Json& object, LoadContext& ctx,
                std::initializer_list<std::string_view> skipKeys = {});

// Plain structs with a Describe read from a JSON object of their fields.
template <class T>
struct Codec<T, std::enable_if_t<Described<T> && !std::is_base_of_v<Component, T>>> {
  static std::string Kind() { return SchemaOf<T>().name; }
  static void Read(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of " + Kind() + " fields, got " + Show(j));
    ReadFields(SchemaOf<T>(), &v, j, ctx);
  }
  static Json Write(const T& v) {
    Json out = Json::object();
    for (const FieldInfo& f : SchemaOf<T>().fields) out[f.name] = f.write(&v);
    return out;
  }
  static void Copy(T& d, const T& s, const Remap& remap) {
    for (const FieldInfo& f : SchemaOf<T>().fields) f.copy(&d, &s, remap);
  }
};

}  // namespace engine
