// The garages' floor pads and triggers, and the car dealer by the road: its trigger,
// the stage the car is shown on, the salesman and the accept and decline panel.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/vehicles/car_dealer.h"
#include "game/vehicles/garage.h"
#include "game/vehicles/garage_point.h"

namespace game {

namespace {

using engine::Vector3;
using scene_kit::Paint;
using scene_kit::Shape;

constexpr int kGarages = 2;
// Triggers stay out of the rays people and weapons cast.
constexpr int kIgnoreRaycastLayer = 2;
const Vector3 kGarageVolume{4.0f, 3.0f, 7.0f};
// A little east of the bay's marker, clear of the pavement west of the second bay.
const Vector3 kGarageCentre{0.4f, 0.0f, 0.0f};
const Vector3 kDealerPosition{-48.0f, 0.0f, -32.0f};
// The salesman stands beside the stage; his view looks at the car from the front left.
const Vector3 kDealerViewOffset{-9.0f, 2.5f, -7.0f};
const Vector3 kStageFromView{6.0f, -1.5f, 7.0f};

void FitGarage(engine::GameObject& bay) {
  Shape("Pad", bay.transform(), kGarageCentre + Vector3(0.0f, 0.02f, 0.0f), Vector3(kGarageVolume.x, 0.04f, kGarageVolume.z),
        Paint("Garage floor", {0.25f, 0.45f, 0.8f}));
  bay.SetLayer(kIgnoreRaycastLayer);
  auto* trigger = bay.AddComponent<engine::BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetCenter(kGarageCentre + Vector3(0.0f, kGarageVolume.y * 0.5f, 0.0f));
  trigger->SetSize(kGarageVolume);
  engine::GameObject* point = engine::GameObject::Create("GaragePoint", bay.transform());
  point->transform()->SetLocalPosition(kGarageCentre + Vector3(0.0f, 0.8f, 0.0f));
  point->AddComponent<GaragePoint>();
}

// A box figure in a suit.
engine::GameObject* Salesman(engine::Transform* parent, Vector3 at) {
  engine::GameObject* man = engine::GameObject::Create("Salesman", parent);
  man->transform()->SetLocalPosition(at);
  const auto suit = Paint("Suit", {0.15f, 0.15f, 0.2f});
  const auto skin = Paint("Salesman skin", {0.9f, 0.72f, 0.58f});
  Shape("Legs", man->transform(), Vector3(0.0f, 0.45f, 0.0f), Vector3(0.45f, 0.9f, 0.3f), suit);
  Shape("Body", man->transform(), Vector3(0.0f, 1.25f, 0.0f), Vector3(0.6f, 0.7f, 0.35f), suit);
  Shape("Tie", man->transform(), Vector3(0.0f, 1.3f, 0.18f), Vector3(0.1f, 0.5f, 0.02f), Paint("Tie", {0.8f, 0.1f, 0.1f}));
  Shape("Head", man->transform(), Vector3(0.0f, 1.85f, 0.0f), Vector3(0.42f, 0.42f, 0.42f), skin);
  auto* voice = man->AddComponent<engine::AudioSource>();
  voice->clip = engine::AudioClip::Generate("Salesman pitch", 6.0f, 180.0f);
  voice->playOnAwake = false;
  voice->spatialBlend = 1.0f;
  // The player is hidden while a deal is open: this view of the stage is shown instead.
  engine::GameObject* view = engine::GameObject::Create("DealerCam", man->transform());
  view->transform()->SetLocalPosition(kDealerViewOffset);
  view->transform()->SetLocalRotation(engine::Quaternion::LookRotation(kStageFromView));
  view->AddComponent<engine::Camera>()->depth = 5.0f;
  man->SetActive(false);
  return man;
}

engine::GameObject* SellPanel(CarDealer& dealer) {
  engine::GameObject* hud = engine::GameObject::Find("HUD");
  if (hud == nullptr) return nullptr;
  engine::GameObject* panel = ui_kit::Panel(*hud, "SellCar", {0.0f, -300.0f}, {760.0f, 150.0f})->gameObject();
  engine::Ref<CarDealer> self(&dealer);
  ui_kit::TextButton(*panel, "Accept", "SELL", {-190.0f, 0.0f}, {320.0f, 100.0f}, [self] {
    if (CarDealer* d = self.get()) d->CompleteDeal(true);
  });
  ui_kit::TextButton(*panel, "Decline", "KEEP IT", {190.0f, 0.0f}, {320.0f, 100.0f}, [self] {
    if (CarDealer* d = self.get()) d->CompleteDeal(false);
  }, ui_kit::kQuietButtonColor);
  panel->SetActive(false);
  return panel;
}

void BuildDealer() {
  engine::GameObject* lot = engine::GameObject::Create("CarDealer");
  lot->transform()->SetPosition(kDealerPosition);
  Shape("Lot", lot->transform(), Vector3(0.0f, 0.02f, 0.0f), Vector3(8.0f, 0.04f, 8.0f), Paint("Dealer lot", {0.85f, 0.7f, 0.15f}));
  lot->SetLayer(kIgnoreRaycastLayer);
  auto* trigger = lot->AddComponent<engine::BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetCenter(Vector3(0.0f, 1.5f, 0.0f));
  trigger->SetSize(Vector3(8.0f, 3.0f, 8.0f));
  auto* dealer = lot->AddComponent<CarDealer>();

  // The stage is beside the lot, so a car on it is out of the trigger.
  scene_kit::Box("Stage", lot->transform(), Vector3(0.0f, 0.25f, 9.0f), Vector3(7.0f, 0.5f, 7.0f),
                                             Paint("Stage", {0.6f, 0.2f, 0.6f}));
  engine::GameObject* spot = engine::GameObject::Create("CarStage", lot->transform());
  spot->transform()->SetLocalPosition(Vector3(0.0f, 0.6f, 9.0f));
  dealer->carStage = spot->transform();
  dealer->salesman = Salesman(lot->transform(), Vector3(3.0f, 0.5f, 9.0f));
  dealer->sellUi = SellPanel(*dealer);
}

}  // namespace

void BuildCityGarages() {
  for (int id = 0; id < kGarages; ++id) {
    engine::GameObject* bay = engine::GameObject::Find("Garage " + std::to_string(id));
    if (bay != nullptr && bay->GetComponent<Garage>() != nullptr) FitGarage(*bay);
  }
  BuildDealer();
}

}  // namespace game
