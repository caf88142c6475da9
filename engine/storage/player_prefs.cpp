/*
 * Forwards each static preference call to the Preferences module of whichever engine instance is
 * current at that moment. The instance is looked up again through Current() on each call, so no
 * pointer is kept and a switch of instance takes effect with the next call. When there is none, a
 * warning is logged, getters answer their fallback, and HasKey and Save answer false.
 */
#include "engine/storage/player_prefs.h"

#include "engine/core/engine.h"
#include "engine/storage/preferences.h"

namespace engine {
namespace {

// Without an instance there is nowhere to keep a value: the call does nothing.
Preferences* Current() {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) {
    Log::Warning("PlayerPrefs: no engine instance");
    return nullptr;
  }
  return &engine->Module<Preferences>();
}

}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t fallback) {
  Preferences* p = Current();
  return p != nullptr ? p->GetInt(key, fallback) : fallback;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  Preferences* p = Current();
  return p != nullptr ? p->GetFloat(key, fallback) : fallback;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  Preferences* p = Current();
  // A string_view does not convert to std::string implicitly, so the fallback is converted here to
  // give both branches one type.
  return p != nullptr ? p->GetString(key, fallback) : std::string(fallback);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  if (Preferences* p = Current()) p->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (Preferences* p = Current()) p->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (Preferences* p = Current()) p->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Preferences* p = Current();
  return p != nullptr && p->HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (Preferences* p = Current()) p->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  if (Preferences* p = Current()) p->DeleteAll();
}

bool PlayerPrefs::Save() {
  Preferences* p = Current();
  // False also when there is no instance, so false alone does not prove that a write failed.
  return p != nullptr && p->Save();
}

}  // namespace engine
