#include "game/scenes/scene_kit.h"

#include <memory>

#include "engine/physics/box_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"

namespace game::scene_kit {

engine::MaterialPtr Paint(const char* name, engine::Color color) {
  auto material = std::make_shared<engine::Material>(engine::Shader::Find("Mobile/Diffuse"));
  material->name = name;
  material->SetColor(color);
  return material;
}

engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                        engine::Vector3 size, const engine::MaterialPtr& material) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalScale(size);
  object->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  object->AddComponent<engine::BoxCollider>();
  return object;
}

}  // namespace game::scene_kit
