#pragma once
// The car camera's angles, in the order the camera button steps through them.

namespace game {

enum class CameraAngle { Far = 0, FirstPerson = 1, TopDown = 2 };

}  // namespace game
