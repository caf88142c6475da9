// The bootstrap scene: one object that lives until the app ends, carrying the loading
// screen and its jingle, the settings holder, the advertising wrapper and the analytics,
// remote configuration, push and crash-report services, and the online connection.

#include "game/scenes/bootstrap_scene.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/ddol.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/customisation/quote_list.h"
#include "game/multiplayer/mp_map_info.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/could_messaging.h"
#include "game/services/crash_reporting.h"
#include "game/services/firebase_manager.h"
#include "game/services/remote_config.h"

namespace game {

namespace {

constexpr int kBackgrounds = 4;
constexpr int kCharacters = 3;
const engine::Vector2 kScreenSize{1920.0f, 1080.0f};
// Placeholder art until the pictures are in: a dark backdrop the white tip reads on, a
// panel where the character stands, and an open ring whose turn shows.
const engine::Color kBackdropColor{0.05f, 0.06f, 0.09f, 1.0f};
const engine::Color kCharacterColor{0.2f, 0.3f, 0.45f, 1.0f};
const engine::Color kIconColor{0.95f, 0.62f, 0.1f, 1.0f};
constexpr float kIconOpenShare = 0.75f;

engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
  return engine::GameObject::Create(name, parent.transform());
}

engine::Image* Picture(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                       engine::Vector2 size, engine::Color color = engine::Color::white()) {
  engine::GameObject* object = Child(parent, name);
  engine::RectTransform::Of(object)->SetSizeDelta(size);
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = {sprite, size};
  image->color = color;
  image->raycastTarget = false;
  return image;
}

// A hidden holder whose children carry the pictures to choose from.
engine::Transform* Holder(engine::GameObject& parent, const std::string& name, const std::string& sprite, int count,
                          engine::Vector2 size) {
  engine::GameObject* holder = Child(parent, name);
  for (int i = 0; i < count; ++i) Picture(*holder, name + std::to_string(i), sprite + std::to_string(i), size);
  holder->SetActive(false);
  return holder->transform();
}

void BuildLoader(engine::GameObject& root) {
  auto* jingle = root.AddComponent<engine::AudioSource>();
  jingle->clip = engine::AudioClip::Generate("jingle", 3.0f, 523.25f);
  jingle->playOnAwake = false;
  jingle->volume = 0.0f;
  auto* loader = root.AddComponent<Loader>();

  // The screen is the loader's first child. Children draw in order: the art first, then
  // the icon and the tip over it.
  engine::GameObject* screen = Child(root, "LoadingScreen");
  screen->AddComponent<engine::Canvas>()->sortingOrder = 100;
  // Laid out on the reference screen like the menus, so the tip and the icon stay on any
  // window size.
  auto* scaler = screen->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kScreenSize;
  scaler->matchWidthOrHeight = 0.5f;
  screen->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
  loader->bg = Picture(*screen, "Background", "", kScreenSize * 1.3f, kBackdropColor);
  loader->gonkImg = Picture(*screen, "Character", "", {600.0f, 800.0f}, kCharacterColor);
  engine::Image* icon = Picture(*screen, "LoadingIcon", "loading_icon", {96.0f, 96.0f}, kIconColor);
  icon->type = engine::Image::Type::Filled;
  icon->SetFillAmount(kIconOpenShare);
  engine::RectTransform::Of(icon->gameObject())->SetAnchoredPosition({860.0f, -440.0f});
  loader->loadingIcon = icon->transform();
  engine::GameObject* tip = Child(*screen, "Tip");
  engine::RectTransform* tipRect = engine::RectTransform::Of(tip);
  tipRect->SetSizeDelta({1400.0f, 90.0f});
  tipRect->SetAnchoredPosition({0.0f, -460.0f});
  auto* tipText = tip->AddComponent<engine::Text>();
  tipText->fontSize = 36;
  tipText->alignment = engine::TextAnchor::MiddleCenter;
  tipText->color = engine::Color::white();
  loader->tipTxt = tipText;
  loader->bgs = Holder(*screen, "Backgrounds", "loading_bg_", kBackgrounds, kScreenSize * 1.3f);
  loader->gonks = Holder(*screen, "Characters", "loading_gonk_", kCharacters, {600.0f, 800.0f});
  loader->backR = {0.0f, 0.0f, 1.5f};
  loader->tips = {
      "Tip: Hold the brake while turning to drift and fill your boost.",
      "Tip: The police stop looking for you once you leave their sight for long enough.",
      "Tip: Beds let you sleep through the night.",
      "Tip: Keep away from the military base unless you want every star at once.",
      "Tip: Stunts in the air earn money.",
  };
  loader->restartTips = {
      "Tip: The hospital patched you up. Try keeping your distance from the police this time.",
      "Tip: Low on health? Get into a car and drive away from the fight.",
      "Tip: Watch out for traffic when you cross the road.",
  };
  screen->SetActive(false);
}

// Noob Town is the big one; the street and the parkour course hold smaller matches.
std::vector<MPMapInfo> MapInfos() {
  MPMapInfo noob;
  noob.mapName = MPMapInfo::MapName::NoobTown;
  noob.gameMode = MPMapInfo::GameMode::TeamDeathMatch;
  noob.MapId = 0;
  noob.maxPlayers = 10;
  noob.matchTime = 600;
  noob.pickUpLifetime = 30;
  noob.gunDistanceX = 1.0f;
  noob.spawnPointDistance = 20.0f;
  MPMapInfo street = noob;
  street.mapName = MPMapInfo::MapName::JackStreet;
  street.gameMode = MPMapInfo::GameMode::FreeForAll;
  street.MapId = 1;
  street.maxPlayers = 8;
  street.matchTime = 420;
  street.gunDistanceX = 0.8f;
  street.spawnPointDistance = 15.0f;
  MPMapInfo parkour = noob;
  parkour.mapName = MPMapInfo::MapName::ParkourPlayGround;
  parkour.gameMode = MPMapInfo::GameMode::FreeForAll;
  parkour.MapId = 2;
  parkour.maxPlayers = 6;
  parkour.matchTime = 300;
  parkour.gunDistanceX = 0.7f;
  parkour.spawnPointDistance = 10.0f;
  parkour.scoreLimit = 30;
  return {noob, street, parkour};
}

engine::MaterialPtr Vegetation(const std::string& name) {
  auto material = std::make_shared<engine::Material>(engine::Shader::Find("MyShaders/Unlit GRASS"));
  material->name = name;
  return material;
}

// The catchphrase words; each clip is a short tone of its own length until the
// recordings are in.
std::vector<QuoteWord> QuoteWords() {
  const char* words[] = {"Hey",  "You",   "Gonk", "Is",    "The",   "Best", "Noob", "Get",
                         "Rekt", "Bruh",  "Pew",  "Nope",  "Go",    "Big",  "Duck", "Yeet",
                         "Chad", "Party", "Boom", "Happy", "Again", "Wow"};
  std::vector<QuoteWord> out;
  for (size_t i = 0; i < std::size(words); ++i) {
    const float seconds = 0.25f + 0.025f * static_cast<float>(i);
    out.push_back({words[i], engine::AudioClip::Generate(words[i], seconds, 220.0f + 20.0f * static_cast<float>(i))});
  }
  return out;
}

}  // namespace

void BuildBootstrapScene(engine::Scene&) {
  engine::GameObject* root = engine::GameObject::Create("GameSystems");
  BuildLoader(*root);
  auto* progress = root->AddComponent<ProgressManager>();
  progress->treeMats = {Vegetation("TreeLeaves"), Vegetation("PalmLeaves")};
  progress->grassMats = {Vegetation("Grass"), Vegetation("Bush")};
  root->AddComponent<QuoteList>()->allWords = QuoteWords();
  root->AddComponent<AdManager>();
  root->AddComponent<FirebaseManager>();
  root->AddComponent<RemoteConfig>();
  root->AddComponent<CouldMessaging>();
  root->AddComponent<CrashReporting>();
  auto* network = root->AddComponent<PhotonManager>();
  network->mapInfos = MapInfos();
  // Last, so every manager above is awake before the menu is asked for.
  root->AddComponent<DDOL>();
}

}  // namespace game
