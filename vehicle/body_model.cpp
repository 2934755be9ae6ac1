/*
 * Merges a list of primitive parts into a single mesh and shows it on the owning object. BuildMesh
 * sorts the parts into a body and a glass builder, then joins the two results when there is glass.
 * Rebuild finds or adds the filter and renderer, assigns the mesh and matches the material list to
 * its submeshes. Awake runs Rebuild once; later edits to the parts need another call.
 */
#include "vehicle/body_model.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/render_assets.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void BodyPart::Describe(engine::TypeBuilder<BodyPart>& t) {
  t.Name("BodyPart");
  t.Field("shape", &BodyPart::shape);
  t.Field("position", &BodyPart::position);
  t.Field("rotation", &BodyPart::rotation);
  t.Field("size", &BodyPart::size);
  t.Field("color", &BodyPart::color);
  t.Field("frontSlope", &BodyPart::frontSlope);
  t.Field("backSlope", &BodyPart::backSlope);
  t.Field("segments", &BodyPart::segments);
  t.Field("material", &BodyPart::material);
  t.Field("cell", &BodyPart::cell).Min(0.0);
}

void BodyModel::Describe(engine::TypeBuilder<BodyModel>& t) {
  t.Name("BodyModel");
  t.Field("parts", &BodyModel::parts);
  t.Field("material", &BodyModel::material);
  t.Field("glassMaterial", &BodyModel::glassMaterial);
  t.Field("castShadows", &BodyModel::castShadows);
  t.Method("Rebuild", &BodyModel::Rebuild);
}

std::shared_ptr<engine::Mesh> BodyModel::BuildMesh(const std::vector<BodyPart>& parts, const std::string& name) {
  std::array<engine::MeshBuilder, 2> builders;
  for (const BodyPart& p : parts) {
    // Only material 1 selects glass; 0, 2 or a negative value lands in the body.
    engine::MeshBuilder& b = builders[p.material == 1 ? 1 : 0];
    switch (p.shape) {
      case BodyPartShape::Box: b.AddGridBox(p.position, p.size, p.rotation, p.color, p.cell); break;
      case BodyPartShape::Wedge:
        b.AddWedge(p.position, p.size, p.rotation, p.color, p.frontSlope, p.backSlope);
        break;
      case BodyPartShape::Cylinder:
        // The radius is half of size.x, so a size of 1.04, 0.3, 1.04 gives radius 0.52 and length
        // 0.3; size.z is not used.
        b.AddCylinder(p.position, p.size.x * 0.5f, p.size.y, p.rotation, p.color, p.segments);
        break;
      case BodyPartShape::Sphere: b.AddSphere(p.position, p.size.x * 0.5f, p.color, p.segments); break;
    }
  }
  const auto body = builders[0].Build(name);
  if (builders[1].empty()) return body;
  // Two submeshes over one vertex array: the glass follows the body.
  const auto glass = builders[1].Build(name);
  std::vector<glm::vec3> v = body->vertices(), n = body->normals();
  std::vector<engine::Color> c = body->colors();
  // Glass indices count from 0 in their own mesh and must move past the body's vertices: after 24
  // body vertices, glass index 0 becomes 24. The offset has to be taken before the inserts below
  // enlarge v.
  const auto offset = static_cast<uint32_t>(v.size());
  v.insert(v.end(), glass->vertices().begin(), glass->vertices().end());
  n.insert(n.end(), glass->normals().begin(), glass->normals().end());
  c.insert(c.end(), glass->colors().begin(), glass->colors().end());
  std::vector<uint32_t> glassIdx = glass->triangles();
  for (uint32_t& i : glassIdx) i += offset;
  auto m = std::make_shared<engine::Mesh>(name);
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(n));
  m->SetColors(std::move(c));
  // Both slots are kept even when all parts are glass: submesh 0 is then empty and the glass stays
  // at 1, in step with the renderer's materials.
  m->SetSubMeshCount(2);
  m->SetTriangles(body->triangles(), 0);
  m->SetTriangles(std::move(glassIdx), 1);
  m->RecalculateBounds();
  return m;
}

void BodyModel::Rebuild() {
  engine::GameObject& o = gameObject();
  auto* filter = o.GetComponent<engine::MeshFilter>();
  if (!filter) filter = o.AddComponent<engine::MeshFilter>();
  auto* renderer = o.GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = o.AddComponent<engine::MeshRenderer>();
  const auto mesh = BuildMesh(parts, o.name() + " Model");
  filter->SetSharedMesh(mesh);
  // A default is made only when none is set, so further rebuilds reuse the same material.
  if (!material) material = std::make_shared<engine::Material>("Vehicle Body");
  if (!glassMaterial) {
    // See-through by the parts' vertex alpha: the cab views look out of the windows.
    glassMaterial = std::make_shared<engine::Material>("Vehicle Glass", engine::ShaderKind::Transparent);
    glassMaterial->smoothness = 0.9f;
  }
  // The list is replaced, not extended, so repeated rebuilds do not pile up materials. Its order
  // must follow the submeshes: body, then glass.
  renderer->materials = {material};
  if (mesh->subMeshCount() > 1) renderer->materials.push_back(glassMaterial);
  renderer->castShadows = castShadows;
}

void BodyModel::Awake() { Rebuild(); }

}  // namespace game
