/*
 * Draws a look in Start and applies looks through SetVisuals, which can also be given the values
 * drawn by another rider. The drawn ids and the shown ids are kept apart: ShowPieces works only
 * from visualIds, so hiding reaches the pieces last put on.
 */
#include "game/city/rider_randomiser.h"

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/fx/fx_manager.h"

namespace game {

namespace {

int Draw(const RiderRandomiser::Pieces& pieces) { return engine::Random::Range(0, static_cast<int>(pieces.size())); }

void Show(const RiderRandomiser::Pieces& pieces, int id, bool show) {
  // Covers -1 for no piece, and a draw from an empty list, where no index is valid.
  if (id < 0 || static_cast<size_t>(id) >= pieces.size()) return;
  if (engine::GameObject* piece = pieces[static_cast<size_t>(id)].get()) piece->SetActive(show);
}

}  // namespace

void RiderRandomiser::TakeMaterials() {
  // A list already filled is kept; an empty one is looked for again on the next call.
  if (!mats.empty()) return;
  engine::Renderer* skin = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (skin == nullptr) skin = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
  if (skin != nullptr) mats = skin->materials();
}

void RiderRandomiser::Start() {
  TakeMaterials();
  headId = Draw(Headwear);
  eyeId = Draw(Eyewear);
  moustId = Draw(Moustaches);
  beardId = Draw(Beards);
  if (const FxManager* fx = FxManager::Instance()) cloths = fx->GetRandomSuit();
  if (Pickup) SetVisuals(headId, eyeId, moustId, beardId, cloths);
}

void RiderRandomiser::SetVisuals(int head, int eye, int moustache, int beard,
                                 const std::shared_ptr<engine::Texture>& suit) {
  // The passenger model may be dressed before its first frame.
  TakeMaterials();
  // Must come before visualIds changes: going from hat 2 to hat 0, the old hat would otherwise
  // stay on.
  ShowPieces(false);
  visualIds = {head, eye, moustache, beard};
  ShowPieces(true);
  // Without a suit the pieces still change and the current texture stays.
  if (suit == nullptr) return;
  for (const engine::MaterialPtr& material : mats) {
    if (material != nullptr) material->SetTexture("_MainTex", suit);
  }
}

void RiderRandomiser::ShowPieces(bool show) {
  Show(Headwear, visualIds[0], show);
  Show(Eyewear, visualIds[1], show);
  Show(Moustaches, visualIds[2], show);
  Show(Beards, visualIds[3], show);
}

void RiderRandomiser::HideVisuals() { ShowPieces(false); }

void RiderRandomiser::OnDisable() {
  if (!Pickup) HideVisuals();
}

}  // namespace game
