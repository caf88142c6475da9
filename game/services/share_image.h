#pragma once
// The phone's photos: a capture written as a JPEG in the data folder and shown in the
// preview, shared through the share sheet as a prepared intent or a fresh native share,
// and the current room's name shared as text.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/texture2d.h"
#include "engine/ui/image.h"

namespace game {

class ShareImage : public engine::Component {
 public:
  /// The sprite name the preview image draws the last photo under.
  static constexpr const char* kPreviewSprite = "GonkSelfiePreview";
  static constexpr const char* kNativeShareFile = "shared img.png";
  static constexpr const char* kRoomSubject = "Join Me in Zantrio Online";
  /// Setting naming the game's store address.
  static constexpr const char* kStoreLinkSetting = "link_store_page";
  static constexpr int kJpegQuality = 90;

  /// The preview screen's picture (set in the scene).
  engine::Ref<engine::Image> image;
  /// The current online room's name; empty outside a room. Reads the connection manager
  /// unless a scene or test gives its own source.
  std::function<std::string()> roomName;

  void Awake() override;

  /// Captures the screen at the end of the frame into the photo file; the preview opens
  /// 0.5 s later. Ignored while a capture is under way.
  void CaptureScreenShot();
  /// Starts the intent the last capture prepared; refused without one.
  void ShareScreenShot();
  /// Shares a fresh capture through the native share.
  void onClickShareSSBtn();
  /// Shares the current room's name; refused outside a room.
  void ShareString();

  /// The full path of the last photo written; empty before.
  const std::string& url() const { return url_; }
  /// A capture waits for the end of the frame.
  bool isProcessing() const { return isProcessing_; }
  /// The send intent the last capture prepared.
  bool hasIntent() const { return hasIntent_; }
  const std::string& imageName() const { return imageName_; }

  const engine::MethodTable& Methods() const override;

 private:
  engine::Routine Capture();
  engine::Routine NativeShare();
  void ShowScreenShot();

  bool isProcessing_ = false;
  std::string shareText_ = "I Love #Zantrio by #QuirnStudios";
  std::string gameLink_;
  std::string subject_ = "Best Game Ever";
  std::string imageName_ = "GonkSelfie.jpg";
  std::string url_;
  engine::ShareIntent intent_;
  bool hasIntent_ = false;
  /// The photo waiting for its preview.
  engine::Texture2DPtr pending_;
};

}  // namespace game
