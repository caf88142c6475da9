/*
 * Builds coloured cubes and one-colour square textures in code. Paint makes a new material on each
 * call, and the caller passes it to Shape or Box, so one material can serve many cubes. Box is
 * Shape plus a collider, so a change to how cubes are drawn reaches both.
 */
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

engine::GameObject* Shape(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                          engine::Vector3 size, const engine::MaterialPtr& material) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(position);
  // The size becomes the local scale, so children later put under this object are scaled with it.
  object->transform()->SetLocalScale(size);
  object->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return object;
}

engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                        engine::Vector3 size, const engine::MaterialPtr& material) {
  engine::GameObject* object = Shape(name, parent, position, size, material);
  object->AddComponent<engine::BoxCollider>();
  return object;
}

engine::Texture2DPtr PlainTexture(const std::string& name, const engine::Color& color, int size) {
  auto texture = std::make_shared<engine::Texture2D>(size, size);
  texture->name = name;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) texture->SetPixel(x, y, color);
  }
  // Applied once after the last write, so the whole square goes through together; a size of 2
  // writes four pixels.
  texture->Apply();
  return texture;
}

}  // namespace game::scene_kit
