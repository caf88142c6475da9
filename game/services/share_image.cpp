/*
 * Offers three ways of sharing: a photo with a preview, a direct screenshot, and the room code as
 * text. The photo path runs in steps: Capture writes the file and fills the intent, ShowScreenShot
 * presents it half a second later, and ShareScreenShot sends it when asked. The direct path
 * captures, writes and opens the share sheet in one coroutine. Both picture paths wait for the end
 * of the frame, so the screen is fully drawn before it is read.
 */
#include "game/services/share_image.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/application.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprite_textures.h"
#include "engine/storage/atomic_file.h"
#include "game/multiplayer/photon_manager.h"
#include "game/ui/i_gonk.h"

namespace game {

namespace {

constexpr const char* kDefaultStoreLink = "https://play.google.com/store/apps/details?id=com.quirnstudios.zantrio";

std::string RoomFromConnection() {
  const PhotonManager* connection = PhotonManager::Instance();
  return connection != nullptr ? connection->GetRoomName() : std::string();
}

}  // namespace

void ShareImage::Awake() {
  gameLink_ = "\nDownload now on Play Store at \n" +
              engine::AppSettings::Current().GetString(kStoreLinkSetting, kDefaultStoreLink);
  // A source assigned before Awake is kept; the connection's room name is only the fallback.
  if (!roomName) roomName = RoomFromConnection;
}

void ShareImage::CaptureScreenShot() {
  if (isProcessing_) return;
  isProcessing_ = true;
  // If the coroutine does not start, nothing inside it can release the flag, and later photos
  // would be refused.
  if (!StartCoroutine(Capture())) isProcessing_ = false;
}

// Every exit must reset `isProcessing_`. The failure exits leave before the intent is touched, so
// an earlier photo can still be shared.
engine::Routine ShareImage::Capture() {
  co_await engine::WaitForEndOfFrame();
  // The photo is taken into an image and written as a whole JPEG, so the preview never
  // reads a file still being written and the shared type matches its bytes.
  engine::Texture2DPtr shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
  const std::string folder = engine::Application::persistentDataPath();
  std::string error;
  if (!shot || folder.empty()) {
    engine::Log::Warning("ShareImage: the screen could not be captured; no photo");
    isProcessing_ = false;
    co_return;
  }
  const std::vector<uint8_t> jpeg = shot->EncodeToJPG(kJpegQuality);
  // An empty result means the encoding failed; in that case the logged error text is blank, as no
  // write was tried.
  if (jpeg.empty() || !engine::WriteFileAtomic(folder, imageName_, jpeg, &error)) {
    engine::Log::Warning("ShareImage: the photo could not be written: " + error);
    isProcessing_ = false;
    co_return;
  }
  url_ = folder + "/" + imageName_;
  // Held here until the delayed preview takes it over; the file and the intent are already
  // complete without it.
  pending_ = std::move(shot);
  Invoke("ShowScreenShot", 0.5f);
  intent_ = {};
  intent_.stream = url_;
  intent_.text = shareText_ + gameLink_;
  intent_.subject = subject_;
  intent_.type = "image/jpeg";
  hasIntent_ = true;
  isProcessing_ = false;
}

void ShareImage::ShowScreenShot() {
  // If a second photo finishes within the half-second delay, the first call shows the newer
  // picture and the second finds nothing left to do.
  if (!pending_) return;
  // The last photo's texture goes with its name.
  engine::SpriteTextures::Get().Set(kPreviewSprite, std::move(pending_));
  pending_ = nullptr;
  if (engine::Image* picture = image.get()) picture->sprite = {kPreviewSprite, engine::Vector2(50.0f, 50.0f)};
  if (IGonk* phone = GetComponent<IGonk>()) phone->ShowShareScreen(true);
}

void ShareImage::ShareScreenShot() {
  if (!hasIntent_) {
    engine::Log::Warning("ShareImage: no photo taken to share");
    return;
  }
  engine::ShareSheet::Current().StartIntent(intent_);
}

// Works apart from the photo path: it shows no preview and leaves the stored intent and the
// processing flag alone.
void ShareImage::onClickShareSSBtn() { StartCoroutine(NativeShare()); }

engine::Routine ShareImage::NativeShare() {
  co_await engine::WaitForEndOfFrame();
  const std::string folder = engine::Application::temporaryCachePath();
  engine::Texture2DPtr shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
  if (!shot || folder.empty()) {
    engine::Log::Warning("ShareImage: the screen could not be captured; nothing shared");
    co_return;
  }
  const std::vector<uint8_t> png = shot->EncodeToPNG();
  // Only the encoded bytes are needed from here on, so the texture is released before the file is
  // written.
  shot.reset();
  std::string error;
  if (png.empty() || !engine::WriteFileAtomic(folder, kNativeShareFile, png, &error)) {
    engine::Log::Warning("ShareImage: the shared picture could not be written: " + error);
    co_return;
  }
  engine::NativeShareRequest request;
  request.files = {folder + "/" + kNativeShareFile};
  request.subject = subject_;
  request.text = shareText_;
  // The store link travels in its own field here, whereas the photo intent appends it to the text.
  request.url = gameLink_;
  request.onResult = [](engine::ShareResult result, const std::string& app) {
    engine::Log::Info("Share result: " + std::string(engine::ToString(result)) + ", selected app: " + app);
  };
  engine::ShareSheet::Current().Share(std::move(request));
}

void ShareImage::ShareString() {
  const std::string room = roomName ? roomName() : std::string();
  // An empty name covers both having no connection and not being in a room, so no blank message is
  // sent.
  if (room.empty()) {
    engine::Log::Warning("ShareImage: not in a room; no room code to share");
    return;
  }
  engine::ShareIntent send;
  send.text = room;
  send.subject = kRoomSubject;
  // An untyped send finds no app to take it.
  send.type = "text/plain";
  engine::ShareSheet::Current().StartIntent(send);
}

// Lets Invoke find ShowScreenShot by its text name; renaming the method means changing both
// strings.
const engine::MethodTable& ShareImage::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<ShareImage>("ShareImage", {{"ShowScreenShot", &ShareImage::ShowScreenShot}});
  return table;
}

}  // namespace game
