// Frames per second of the desktop front-end drawing 2,000 boxes and a full HUD at
// 1280x720 offscreen (Mesa's llvmpipe on a machine without a GPU).
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_frontend_draw && build/release/bench/bench_frontend_draw

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/frontend/frontend.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Lays the boxes out in rows of 50 along x, each new row 6 units further along z. 2,000 boxes make
// 40 rows, x from -150 to 144 and z from 0 to 234.
void BuildCity(int boxes) {
  GameObject* eye = GameObject::Create("Main Camera");
  eye->tag = "MainCamera";
  eye->transform()->SetPosition({0, 25, -60});
  eye->transform()->SetRotation(Quaternion::Euler(20, 0, 0));
  // The eye stands at z -60, so the last row of 2,000 boxes is 294 units ahead and inside the far
  // plane. A much larger count would push rows past it and change what is drawn.
  eye->AddComponent<Camera>()->farClipPlane = 400;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>()->type = LightType::Directional;
  RenderSettings::Get().fog = true;

  // One mesh and four materials serve all the boxes, however many are asked for.
  const MeshPtr cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
  const Color palette[] = {Color(0.8f, 0.3f, 0.3f), Color(0.3f, 0.6f, 0.8f), Color(0.7f, 0.7f, 0.6f),
                           Color(0.4f, 0.7f, 0.4f)};
  MaterialPtr materials[4];
  for (int i = 0; i < 4; ++i) {
    materials[i] = std::make_shared<Material>(Shader::Find("Standard"));
    materials[i]->SetColor(palette[i]);
  }
  const int side = 50;
  for (int i = 0; i < boxes; ++i) {
    GameObject* box = GameObject::Create("Box");
    const float x = static_cast<float>(i % side - side / 2) * 6.0f;
    const float z = static_cast<float>(i / side) * 6.0f;
    // 7 and 13 share no factor, so any 13 boxes in a row take 13 different heights from 2 to 14:
    // box 0 gets 2, box 1 gets 9, box 2 gets 3.
    const float height = 2.0f + static_cast<float>((i * 7) % 13);
    // Half the height lifts a centred cube so that its base rests on y = 0.
    box->transform()->SetPosition({x, height * 0.5f, z});
    box->transform()->SetLocalScale({4, height, 4});
    box->AddComponent<MeshFilter>(cube);
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 4]);
  }
}

void BuildHud() {
  GameObject* hud = GameObject::Create("HUD");
  hud->AddComponent<Canvas>();
  auto* scaler = hud->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  for (int i = 0; i < 24; ++i) {
    GameObject* panel = GameObject::Create("Panel", hud->transform());
    auto* image = panel->AddComponent<Image>();
    image->color = Color(0, 0, 0, 0.4f);
    // Panels 0, 6, 12 and 18 fill radially, and 3, 9, 15 and 21 horizontally; the other sixteen
    // keep the default image type.
    if (i % 3 == 0) {
      image->type = Image::Type::Filled;
      image->fillMethod = i % 2 == 0 ? Image::FillMethod::Radial360 : Image::FillMethod::Horizontal;
      image->SetFillAmount(0.6f);
    }
    RectTransform* rt = RectTransform::Of(panel);
    rt->SetSizeDelta({220, 90});
    // Six columns 300 apart and four rows 220 apart, centred on the anchor: panel 0 is at (-750,
    // -330), panel 23 at (750, 330).
    rt->SetAnchoredPosition({static_cast<float>((i % 6) * 300 - 750), static_cast<float>((i / 6) * 220 - 330)});
    GameObject* label = GameObject::Create("Label", panel->transform());
    auto* text = label->AddComponent<Text>();
    text->SetText(i % 2 == 0 ? "<color=#FFD700>$ 12,345</color>" : "Wanted <b>***</b>");
    text->fontSize = 36;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;
    RectTransform* lt = RectTransform::Of(label);
    // With the anchors on the parent's corners, a zero size delta gives the label exactly its
    // panel's size.
    lt->SetAnchorMin({0, 0});
    lt->SetAnchorMax({1, 1});
    lt->SetSizeDelta({0, 0});
  }
}

// The benchmark library may call this several times to settle the iteration count; each call
// builds its own harness and scene, outside the timing.
void BM_DrawCityAndHud(benchmark::State& state) {
  testing::Harness h;
  auto& frontend = h.engine().Module<Frontend>();
  FrontendOptions options;
  options.offscreen = true;
  if (!frontend.Open(options)) {
    state.SkipWithError(("no offscreen GL: " + frontend.lastError()).c_str());
    return;
  }
  BuildCity(static_cast<int>(state.range(0)));
  BuildHud();
  // The first frames run before the loop, which keeps their one-off costs out of the result.
  h.Step(3);
  frontend.Finish();
  for (auto _ : state) {
    h.Step();
    frontend.Finish();
  }
  // Iterations over elapsed time: 120 frames in 2 seconds report 60.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The draw counters are read once after the loop and reported as they stand, not divided by
  // iterations.
  state.counters["drawn"] = frontend.stats().meshInstances;
  state.counters["culled"] = frontend.stats().culled;
  state.counters["drawCalls"] = frontend.stats().meshDraws;
  state.SetLabel(frontend.description());
}
// Wall-clock time also covers work on other threads, such as a software rasteriser's, which the
// main thread's CPU time would miss.
BENCHMARK(BM_DrawCityAndHud)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
