/*
 * Creates live objects from JSON entries and from other live objects. ObjectBuilder walks an entry
 * and its children recursively, opens a nested builder for a prefab, and keeps its current place
 * in the shared LoadContext so that a failure can name it. References wait there as fixups, so
 * whoever starts a build calls RunFixups once the objects exist. FileSceneBuild spreads a build
 * over several Step calls, while Instantiate finishes at once and holds the new root inactive
 * until it is placed. Cloning needs no JSON: it copies fields through the schemas, with a map from
 * originals to copies.
 */
#include "engine/data/scene_builder.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/codec.h"
#include "engine/data/content.h"
#include "engine/data/messages.h"
#include "engine/data/registry.h"

namespace engine {

namespace {
// A scene's builder has depth 0, so sixteen prefabs may nest and the seventeenth fails. The
// message in BuildPrefab spells out 16, so change both together.
constexpr int kMaxPrefabDepth = 16;
constexpr std::size_t kRootsPerStep = 8;  // background loads build this many root entries a frame
}  // namespace

ObjectBuilder::ObjectBuilder(Content& content, LoadContext& ctx, int prefabDepth)
    : content_(content), ctx_(ctx), prefabDepth_(prefabDepth) {}

GameObject* ObjectBuilder::Build(const Json& entry, Scene& scene, GameObject* parent, bool* hold) {
  const std::string savedPath = ctx_.objectPath, savedField = ctx_.field;
  GameObject* savedHolder = ctx_.holder;
  const std::string parentPath = parent ? parent->Path() : std::string();
  ctx_.field.clear();
  ctx_.objectPath = parentPath + "/?";
  if (!entry.is_object()) ctx_.Fail("expected an object entry, got " + Show(entry));
  if (!entry.contains("name") || !entry["name"].is_string()) ctx_.Fail("every object needs a \"name\" text");
  const std::string name = entry["name"].get<std::string>();
  ctx_.objectPath = parentPath + "/" + name;
  // The new object counts as 1 and each ancestor adds 1. Real parents are counted, so a prefab's
  // contents also pay for the scene objects they sit under.
  int depth = 1;
  for (const GameObject* p = parent; p; p = p->parent()) ++depth;
  if (depth > kMaxObjectDepth) ctx_.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth));

  static const char* const kKeys[] = {"name", "prefab", "tag", "layer", "active", "position",
                                      "rotation", "scale", "components", "children"};
  // Keys are checked before this entry creates anything, so a misspelled key leaves no half-made
  // object for it.
  for (const auto& [key, value] : entry.items()) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) {
      ctx_.field = key;
      ctx_.Fail("unknown key of an object");
    }
  }

  GameObject* o;
  bool wantActive = true;
  const bool fromPrefab = entry.contains("prefab");
  // A held prefab root comes back inactive whatever its data says, so its wanted flag travels
  // through prefabActive. Without hold the flag is already applied and can be read from the
  // object. An "active" key in this entry overrides either one below.
  if (fromPrefab) {
    ctx_.field = "prefab";
    if (!entry["prefab"].is_string()) ctx_.Fail("expected a prefab name, got " + Show(entry["prefab"]));
    bool prefabActive = true;
    o = BuildPrefab(entry["prefab"].get<std::string>(), scene, parent, hold ? &prefabActive : nullptr);
    wantActive = hold ? prefabActive : o->activeSelf();
    // The rename must follow BuildPrefab, which resolves the prefab's own "/Root/Child" paths
    // against the root name given in its file.
    o->SetName(name);
  } else {
    o = scene.CreateObject(name, parent);
    // Switched off before any component is added, which is what keeps hooks from running on a held
    // object.
    if (hold) o->SetActive(false);
  }
  ctx_.objectPath = o->Path();
  ctx_.holder = o;

  if (entry.contains("tag")) {
    ctx_.field = "tag";
    std::string tag;
    Codec<std::string>::Read(tag, entry["tag"], ctx_);
    o->SetTag(std::move(tag));
  }
  if (entry.contains("layer")) {
    ctx_.field = "layer";
    const Json& layer = entry["layer"];
    // Names need a runtime to look them up; without one the index stays -1 and any name is refused
    // as unknown.
    int index = -1;
    if (layer.is_string()) {
      index = ctx_.runtime ? ctx_.runtime->layers().NameToLayer(layer.get<std::string>()) : -1;
      if (index < 0) ctx_.Fail("unknown layer " + Show(layer));
    } else {
      Codec<int>::Read(index, layer, ctx_);
      if (index < 0 || index > 31) ctx_.Fail("layer " + Show(layer) + " is not 0..31");
    }
    o->SetLayer(index);
  }
  if (entry.contains("position")) {
    ctx_.field = "position";
    glm::vec3 p;
    Codec<glm::vec3>::Read(p, entry["position"], ctx_);
    o->transform().SetLocalPosition(p);
  }
  if (entry.contains("rotation")) {
    ctx_.field = "rotation";
    glm::quat q;
    Codec<glm::quat>::Read(q, entry["rotation"], ctx_);
    o->transform().SetLocalRotation(q);
  }
  if (entry.contains("scale")) {
    ctx_.field = "scale";
    glm::vec3 s;
    // A single number scales all three axes: 2 becomes (2, 2, 2).
    if (entry["scale"].is_number()) s = glm::vec3(entry["scale"].get<float>());
    else Codec<glm::vec3>::Read(s, entry["scale"], ctx_);
    o->transform().SetLocalScale(s);
  }
  if (entry.contains("components")) AddComponents(*o, entry["components"], fromPrefab);
  if (entry.contains("children")) {
    ctx_.field = "children";
    const Json& children = entry["children"];
    if (!children.is_array()) ctx_.Fail("expected a list of objects, got " + Show(children));
    for (const Json& child : children) Build(child, scene, o);
    ctx_.objectPath = o->Path();
    ctx_.holder = o;
  }
  if (entry.contains("active")) {
    ctx_.field = "active";
    Codec<bool>::Read(wantActive, entry["active"], ctx_);
  }
  // Applied last, after components and children are in place; a held object leaves this step to
  // the caller.
  if (hold) *hold = wantActive;
  else o->SetActive(wantActive);

  // Gives the caller its own place back, since a parent's Build goes on using the same context. A
  // failure skips this, and its message has already been composed by then.
  ctx_.objectPath = savedPath;
  ctx_.field = savedField;
  ctx_.holder = savedHolder;
  return o;
}

void ObjectBuilder::AddComponents(GameObject& object, const Json& list, bool overrideExisting) {
  ctx_.field = "components";
  if (!list.is_array()) ctx_.Fail("expected a list of components, got " + Show(list));
  // A prefab instance's entries override its components of the same type in order, each once;
  // entries beyond those add new components.
  std::vector<Component*> unclaimed;
  if (overrideExisting)
    for (const auto& c : object.components())
      if (!c->destroyed()) unclaimed.push_back(c.get());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    ctx_.field = "components[" + std::to_string(i) + "]";
    if (!entry.is_object()) ctx_.Fail("expected a component entry, got " + Show(entry));
    if (!entry.contains("type") || !entry["type"].is_string()) ctx_.Fail("a component needs a \"type\"");
    const std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = Registry::Global().Find(typeName);
    if (!type) ctx_.Fail("unknown component type \"" + typeName + "\"");
    Component* c = nullptr;
    // Takes the first unclaimed component of this type and empties its slot. If a prefab has two
    // components of type T and the entry lists three, the first two override them in order and the
    // third adds a new one.
    auto claim = std::find_if(unclaimed.begin(), unclaimed.end(),
                              [&](const Component* u) { return u && u->type().name == typeName; });
    if (claim != unclaimed.end()) {
      c = *claim;
      *claim = nullptr;
    }
    if (!c) c = object.AddComponent(*type);
    if (!c) ctx_.Fail("component type \"" + typeName + "\" cannot be created");
    // ReadFields puts the current field in front of each key, so an error in "speed" of type T
    // reads "T.speed".
    ctx_.field = typeName;
    if (entry.contains("enabled")) {
      ctx_.field = typeName + ".enabled";
      bool enabled = true;
      Codec<bool>::Read(enabled, entry["enabled"], ctx_);
      c->SetEnabled(enabled);
      ctx_.field = typeName;
    }
    // "type" and "enabled" are handled above and are not fields of the schema, so they must be
    // skipped or they would fail as unknown.
    ReadFields(*type->schema, type->schema->self(c), entry, ctx_, {"type", "enabled"});
  }
}

// Builds with a context of its own, so that errors name the prefab's file and absolute paths stay
// inside it. The prefab's references are resolved before it returns, apart from the fixups of the
// surrounding file.
GameObject* ObjectBuilder::BuildPrefab(const std::string& name, Scene& scene, GameObject* parent, bool* hold) {
  // The chain holds the names of the prefabs still being built, so using one twice side by side is
  // fine. If a uses b and b uses a, the message shows "a > b > a".
  if (std::find(prefabChain_.begin(), prefabChain_.end(), name) != prefabChain_.end()) {
    std::string chain;
    for (const std::string& p : prefabChain_) chain += p + " > ";
    ctx_.Fail("prefab \"" + name + "\" contains itself (" + chain + name + ")");
  }
  if (prefabDepth_ >= kMaxPrefabDepth) ctx_.Fail("prefabs nest deeper than 16 at \"" + name + "\"");
  const std::string rel = Content::PrefabPath(name);
  if (!content_.Exists(rel)) ctx_.Fail("no prefab \"" + name + "\" (" + (content_.root() / rel).string() + ")");
  const Json& doc = content_.Document(rel);
  LoadContext pctx;
  pctx.file = (content_.root() / rel).string();
  pctx.runtime = ctx_.runtime;
  // Stays null until nested.Build returns, so absolute paths find nothing before RunFixups. The
  // lambda below captures it by reference to see the later value.
  GameObject* root = nullptr;
  // Inside a prefab, "/Root/Child" starts at the prefab's own root.
  pctx.findAbsolute = [&root](std::string_view path) -> GameObject* {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/Truck/Wheel" the leading slash is gone by now: "Truck" must equal the root's name and
    // "Wheel" is looked up below it. Without a further slash the root itself is the answer.
    const auto slash = path.find('/');
    if (!root || path.substr(0, slash) != root->name()) return nullptr;
    if (slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  };
  ObjectBuilder nested(content_, pctx, prefabDepth_ + 1);
  nested.prefabChain_ = prefabChain_;
  nested.prefabChain_.push_back(name);
  try {
    root = nested.Build(doc, scene, parent, hold);
    pctx.RunFixups();
  } catch (const DataError& e) {
    // Bad data in a prefab also names the scene entry that uses it (once, at the outermost).
    if (prefabDepth_ == 0 && !ctx_.file.empty()) ctx_.Fail(e.what());
    // Inner levels pass the error on unchanged, as does an outermost use whose context has no
    // file.
    throw;
  }
  return root;
}

// ---- scene files -------------------------------------------------------------------------------

FileSceneBuild::FileSceneBuild(Runtime& runtime, Content& content, std::string relativePath, Scene& target)
    : runtime_(runtime), content_(content), path_(std::move(relativePath)), scene_(target) {
  // The context lives as long as the build, because fixups gathered in one Step may run in a later
  // one. findAbsolute captures this, so the build must stay at its address.
  ctx_.runtime = &runtime_;
  ctx_.file = (content_.root() / path_).string();
  ctx_.findAbsolute = [this](std::string_view path) { return scene_.Find(path); };
}

// Returns true when the build is over, whether it worked or failed; Error() tells which. With 20
// root entries the calls build 8, 8 and 4, and the third one also runs the fixups and returns
// true.
bool FileSceneBuild::Step() {
  if (done_) return true;
  try {
    if (!objects_) {
      if (!content_.Exists(path_)) ctx_.Fail("no such scene file");
      const Json& doc = content_.Document(path_);
      if (!doc.is_object()) ctx_.Fail("expected { \"objects\": [ ... ] }");
      for (const auto& [key, value] : doc.items())
        if (key != "objects") {
          ctx_.field = key;
          ctx_.Fail("unknown key of a scene file");
        }
      if (!doc.contains("objects") || !doc["objects"].is_array()) ctx_.Fail("expected { \"objects\": [ ... ] }");
      // Points into the document held by content_, which must stay in place until the last Step.
      objects_ = &doc["objects"];
    }
    ObjectBuilder builder(content_, ctx_);
    for (std::size_t n = 0; n < kRootsPerStep && next_ < objects_->size(); ++n, ++next_)
      builder.Build((*objects_)[next_], scene_, nullptr);
    if (next_ < objects_->size()) return false;
    // Reached only when every root is built, so an early root can refer to a later one.
    ctx_.RunFixups();
  } catch (const DataError& e) {
    // Falls through to done_, so a failed build is not tried again by the next Step.
    error_ = e.what();
  }
  done_ = true;
  return true;
}

// Counts root entries, not the objects inside them: 8 of 20 gives 0.4. An unopened or empty list
// gives 0, which also avoids dividing by zero.
float FileSceneBuild::Progress() const {
  if (done_) return 1.0f;
  if (!objects_ || objects_->empty()) return 0.0f;
  return static_cast<float>(next_) / static_cast<float>(objects_->size());
}

// ---- prefabs -----------------------------------------------------------------------------------

std::string Codec<Prefab>::Kind() { return "prefab name"; }

void Codec<Prefab>::Read(Prefab& p, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    p.name.clear();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a prefab name, got " + Show(j));
  p.name = j.get<std::string>();
  if (p.name == "null") p.name.clear();  // typed text, as a reference reads it
  // A wrong name fails while the data is read rather than at the first Instantiate. Without a
  // runtime or content the name is accepted unchecked.
  if (Content* content = ctx.runtime ? ContentOf(*ctx.runtime) : nullptr)
    if (!p.name.empty() && !content->Exists(Content::PrefabPath(p.name))) ctx.Fail("no prefab \"" + p.name + "\"");
}

Json Codec<Prefab>::Write(const Prefab& p) { return p.name.empty() ? Json(nullptr) : Json(p.name); }

namespace {

// Removes what a failed build left under `parent` (or at the scene's root).
void DropPartial(Runtime& runtime, Scene& scene, GameObject* parent, std::size_t before) {
  const auto& list = parent ? parent->children() : scene.roots();
  // A build adds at most one object directly to this list, at its end. An unchanged size means it
  // failed before creating one, and nothing is removed.
  if (list.size() > before) runtime.DestroyImmediate(list.back().get());
}

void PlaceWorld(GameObject& o, const glm::vec3& position, const glm::quat& rotation) {
  o.transform().SetPosition(position);
  o.transform().SetRotation(rotation);
}

}  // namespace

// The root is built held, then named, placed and only then activated, so its components wake at
// the final pose. A parent decides the scene; otherwise the active one is used.
GameObject* Instantiate(Runtime& runtime, const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  Content* content = ContentOf(runtime);
  Scene* scene = parent ? &parent->scene() : runtime.scenes().active();
  if (!content || !scene) {
    Log::Error("cannot instantiate \"" + prefab.name + "\": no content or no scene");
    return nullptr;
  }
  const std::size_t before = parent ? parent->children().size() : scene->roots().size();
  LoadContext ctx = RuntimeContext(runtime, nullptr);
  try {
    // Through a one-line entry so that the prefab gets the same checks as in a scene file.
    ObjectBuilder builder(*content, ctx);
    bool active = true;
    Json entry = {{"name", ""}, {"prefab", prefab.name}};
    GameObject* o = builder.Build(entry, *scene, parent, &active);
    ctx.RunFixups();
    // Build gave the root the entry's empty name, so the name is taken from the prefab's document:
    // "Truck" becomes "Truck(Clone)". Build has already checked that this name is a text.
    o->SetName(content->Document(Content::PrefabPath(prefab.name))["name"].get<std::string>() + "(Clone)");
    PlaceWorld(*o, position, rotation);
    o->SetActive(active);
    return o;
  } catch (const DataError& e) {
    Log::Error(std::string("cannot instantiate: ") + e.what());
    DropPartial(runtime, *scene, parent, before);
    return nullptr;
  }
}

namespace {

using Pairs = std::vector<std::pair<const Component*, Component*>>;

// `made` holds the copies built so far: a copy placed inside its own original is not copied again.
GameObject* CloneTree(const GameObject& src, Scene& scene, GameObject* parent, Remap& remap, Pairs& pairs,
                      std::unordered_set<const GameObject*>& made, bool hold) {
  GameObject* o = scene.CreateObject(src.name(), parent);
  made.insert(o);
  // Only the root is held. Descendants keep their own active flag and lie under an inactive root.
  if (hold || !src.activeSelf()) o->SetActive(false);
  remap[&src] = o;
  o->SetTag(src.tag());
  o->SetLayer(src.layer());
  o->transform().SetLocalPosition(src.transform().localPosition());
  o->transform().SetLocalRotation(src.transform().localRotation());
  o->transform().SetLocalScale(src.transform().localScale());
  // Components are only created and paired here. Their fields wait for CloneHeld, because a field
  // may refer to an object that has not been copied yet.
  for (const auto& c : src.components()) {
    if (c->destroyed()) continue;
    Component* copy = o->AddComponent(c->type());
    if (!copy) continue;
    remap[c.get()] = copy;
    pairs.emplace_back(c.get(), copy);
  }
  // Index walk: the copy may be growing inside this very list.
  for (std::size_t i = 0; i < src.children().size(); ++i) {
    const GameObject& child = *src.children()[i];
    if (!child.destroyed() && !made.contains(&child)) CloneTree(child, scene, o, remap, pairs, made, false);
  }
  return o;
}

// The copy stays inactive until its caller has placed it, so that Awake sees the final pose.
GameObject* CloneHeld(const GameObject& original, GameObject* parent) {
  Runtime& runtime = original.runtime();
  Scene* scene = parent ? &parent->scene() : runtime.scenes().active();
  if (!scene) scene = &original.scene();
  Remap remap;
  Pairs pairs;
  std::unordered_set<const GameObject*> made;
  GameObject* root = CloneTree(original, *scene, parent, remap, pairs, made, true);
  // Under a parent the copy keeps the original's local pose; at the root, its world pose.
  if (!parent) PlaceWorld(*root, original.transform().position(), original.transform().rotation());
  // Runs when the remap is complete, so a field on the root that refers to a child finds the
  // child's copy. The root is still inactive, so enabled flags and fields are set before it wakes.
  for (auto& [src, copy] : pairs) {
    copy->SetEnabled(src->enabled());
    const ClassSchema* schema = SchemaOfComponent(*src);
    // A type without a usable schema still gets its component and enabled flag, but no field
    // values.
    if (!schema || !schema->self) continue;
    void* to = schema->self(copy);
    const void* from = schema->self(const_cast<Component*>(src));
    for (const FieldInfo& f : schema->fields) f.copy(to, from, remap);
  }
  root->SetName(original.name() + "(Clone)");
  return root;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
  GameObject* root = CloneHeld(original, parent);
  root->SetActive(original.activeSelf());
  return root;
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  GameObject* root = CloneHeld(original, parent);
  // Replaces the pose set by CloneHeld, with world values even under a parent, before activation.
  PlaceWorld(*root, position, rotation);
  root->SetActive(original.activeSelf());
  return root;
}

}  // namespace engine
