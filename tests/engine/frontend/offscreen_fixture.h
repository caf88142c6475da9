#pragma once
// A harness with an offscreen front-end and helpers to lay out a small scene and read
// back what the player would see.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/frontend/frontend.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"

namespace engine::testing {

class OffscreenTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 90;

  void SetUp() override {
    frontend = &h.engine().Module<Frontend>();
    FrontendOptions options;
    options.offscreen = true;
    options.width = kWidth;
    options.height = kHeight;
    ASSERT_TRUE(frontend->Open(options))
        << "no offscreen OpenGL (EGL surfaceless with Mesa: install libegl-mesa0 and libgl1-mesa-dri): "
        << frontend->lastError();
  }

  /// A main camera at (0, 0, -5) looking down +z.
  Camera* AddCamera() {
    GameObject* object = GameObject::Create("Main Camera");
    object->tag = "MainCamera";
    object->transform()->SetPosition({0, 0, -5});
    return object->AddComponent<Camera>();
  }

  /// A light shining down +z, onto the faces that look at the camera.
  Light* AddLight() {
    GameObject* object = GameObject::Create("Sun");
    auto* light = object->AddComponent<Light>();
    light->type = LightType::Directional;
    return light;
  }

  MaterialPtr NewMaterial(const char* shader, const Color& color) {
    auto material = std::make_shared<Material>(Shader::Find(shader));
    material->SetColor(color);
    return material;
  }

  GameObject* AddPrimitive(PrimitiveType type, const Vector3& at, const MaterialPtr& material) {
    GameObject* object = GameObject::Create("Shape");
    object->transform()->SetPosition(at);
    object->AddComponent<MeshFilter>(Mesh::CreatePrimitive(type));
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return object;
  }

  /// One frame, then the screenshot the game would take.
  std::shared_ptr<Texture2D> Frame() {
    h.Step();
    return ScreenCapture::CaptureScreenshotAsTexture();
  }

  static Color32 At(const Texture2D& image, int x, int y) {
    return image.rawPixels()[static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)];
  }

  static bool Near(Color32 a, Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  Harness h;
  Frontend* frontend = nullptr;
};

}  // namespace engine::testing

namespace engine {
inline std::ostream& operator<<(std::ostream& out, Color32 c) {
  return out << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}
}  // namespace engine
