/*
 * Turns requests for boxes, tubes and balls into child objects that share one mesh per shape and
 * one material per tone, and notes a flat side view of each for an icon. The constructor prepares
 * the meshes and paints once. Begin then picks the pivot and empties the icon, and Part and Group
 * hang objects below that pivot or below a given group. The icon list grows until the next Begin,
 * so it has to be read before another model is started.
 */
#include "game/scenes/weapon_model_builder.h"

#include <memory>
#include <utility>

#include "engine/math/quaternion.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "game/scenes/scene_kit.h"

namespace game {

namespace {

struct ToneLook {
  const char* name;
  engine::Color color;
  /// Drawn at full brightness whatever the light (flashes, flames).
  bool glows;
};

// Rows stand in the order of Tone, because the tone's number is the index: Tone::Paper is 10 and
// picks the "CashBand" row. A new tone needs its row at the same place.
constexpr ToneLook kTones[] = {
    {"GunDark", {0.26f, 0.26f, 0.28f}, false},   {"Gunmetal", {0.47f, 0.48f, 0.51f}, false},
    {"GunSteel", {0.55f, 0.57f, 0.6f}, false},   {"GunChrome", {0.82f, 0.83f, 0.86f}, false},
    {"GunPolymer", {0.33f, 0.32f, 0.3f}, false}, {"GunWood", {0.5f, 0.3f, 0.14f}, false},
    {"GunOlive", {0.32f, 0.38f, 0.2f}, false},   {"GunBrass", {0.86f, 0.66f, 0.25f}, false},
    {"GunRed", {0.78f, 0.14f, 0.1f}, false},     {"Cash", {0.3f, 0.62f, 0.3f}, false},
    {"CashBand", {0.93f, 0.9f, 0.78f}, false},   {"Snow", {0.95f, 0.97f, 1.0f}, false},
    {"Mirror", {0.78f, 0.8f, 0.88f}, false},     {"BoogiePink", {0.95f, 0.3f, 0.75f}, false},
    {"BoogieCyan", {0.25f, 0.85f, 0.95f}, false}, {"Skin", {0.85f, 0.6f, 0.45f}, false},
    {"Flame", {1.0f, 0.55f, 0.1f}, true},        {"Spark", {1.0f, 0.92f, 0.35f}, true},
};
// This catches a missing or extra row, but not two rows that have been swapped.
static_assert(std::size(kTones) == static_cast<size_t>(Tone::Count), "one look per tone");

// A value outside the table, Tone::Count included, falls back to the first row.
const ToneLook& LookOf(Tone tone) {
  const auto i = static_cast<size_t>(tone);
  return kTones[i < std::size(kTones) ? i : 0];
}

}  // namespace

WeaponModelBuilder::WeaponModelBuilder(engine::MaterialPtr skin)
    : cube_(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube)),
      cylinder_(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder)),
      sphere_(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Sphere)) {
  for (size_t i = 0; i < paints_.size(); ++i) {
    const ToneLook& look = kTones[i];
    if (look.glows) {
      auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
      material->name = look.name;
      material->SetColor(look.color);
      paints_[i] = std::move(material);
    } else {
      paints_[i] = scene_kit::Paint(look.name, look.color);
    }
  }
  // Done after the loop so that it replaces the table's skin paint; with a null skin the table's
  // paint stays.
  if (skin) paints_[static_cast<size_t>(Tone::Skin)] = std::move(skin);
}

void WeaponModelBuilder::Begin(engine::Transform& pivot) {
  pivot_ = &pivot;
  // Switched back on here, so a model that ended with its icon parts off does not hide the next
  // one's.
  iconed_ = true;
  icon_.clear();
}

engine::GameObject* WeaponModelBuilder::Part(const std::string& name, PartForm form, engine::Vector3 at,
                                             engine::Vector3 size, Tone tone, engine::Vector3 angles,
                                             engine::Transform* group) {
  engine::Transform* parent = group != nullptr ? group : pivot_;
  engine::GameObject* part = engine::GameObject::Create(name, parent);
  engine::Transform* t = part->transform();
  t->SetLocalPosition(at);
  const engine::Quaternion turn = engine::Quaternion::Euler(angles);
  switch (form) {
    case PartForm::Box:
      t->SetLocalRotation(turn);
      t->SetLocalScale(size);
      part->AddComponent<engine::MeshFilter>(cube_);
      break;
    case PartForm::Tube:
      // The cylinder stands 2 m tall along its y: laid along z, its height is the length.
      t->SetLocalRotation(turn * engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
      // Half the length goes on y because the mesh is 2 m tall: a size of (0.04, 0.05, 0.6) gives
      // the scale (0.04, 0.3, 0.05), and 0.3 times 2 is 0.6. The mesh's z ends up vertical, so it
      // takes the y diameter.
      t->SetLocalScale(engine::Vector3(size.x, size.z / 2.0f, size.y));
      part->AddComponent<engine::MeshFilter>(cylinder_);
      break;
    case PartForm::Ball:
      t->SetLocalRotation(turn);
      t->SetLocalScale(size);
      part->AddComponent<engine::MeshFilter>(sphere_);
      break;
  }
  part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(tone));
  if (iconed_ && pivot_ != nullptr) {
    // Going through the world position brings a part inside nested groups back into the pivot's
    // space, where all icon parts are measured.
    const engine::Vector3 centre = pivot_->InverseTransformPoint(t->position());
    icon_.push_back({{centre.z, centre.y}, {size.z, size.y}, angles.x, tone, form == PartForm::Ball});
  }
  return part;
}

engine::Transform* WeaponModelBuilder::Group(const std::string& name, engine::Vector3 at, engine::Transform* group,
                                             engine::Vector3 angles) {
  engine::GameObject* object = engine::GameObject::Create(name, group != nullptr ? group : pivot_);
  object->transform()->SetLocalPosition(at);
  object->transform()->SetLocalRotation(engine::Quaternion::Euler(angles));
  return object->transform();
}

const engine::MaterialPtr& WeaponModelBuilder::Paint(Tone tone) const {
  const auto i = static_cast<size_t>(tone);
  return paints_[i < paints_.size() ? i : 0];
}

engine::Color WeaponModelBuilder::ColorOf(Tone tone) const { return LookOf(tone).color; }

}  // namespace game
