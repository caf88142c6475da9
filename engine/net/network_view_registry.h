#pragma once
// The network objects of the client's room by view id, in creation order, and the view
// ids it hands out: actor n owns n*1000+1 .. n*1000+999, room objects take 1..999.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Engine;
class GameObject;
class NetworkView;

class NetworkViewRegistry {
 public:
  /// View ids per actor; room objects use the range of actor 0.
  static constexpr int32_t kViewsPerActor = 1000;

  explicit NetworkViewRegistry(Engine& engine) : engine_(engine) {}

  /// Builds a template as a network object with this identity (its view wakes with
  /// it); null when the template builds nothing.
  GameObject* Spawn(std::string_view templateName, const Vector3& position, const Quaternion& rotation, int32_t viewId,
                    int32_t owner, bool roomObject, uint8_t group);
  /// Gives a view waking inside Spawn the identity it is being built with.
  void Claim(NetworkView& view);
  /// Takes a view out, if it is the one registered under its id.
  void Forget(NetworkView& view);
  /// The live view of an id, or null.
  NetworkView* Get(int32_t viewId) const;
  /// View ids in creation order.
  const std::vector<int32_t>& order() const { return order_; }

  /// A free id for an object of `localActor` or for a room object; 0 when all are taken.
  int32_t NextId(bool roomObject, int32_t localActor);
  /// A new room: own ids start again, room object ids go on after `lastRoomViewId`.
  void StartRoom(int32_t lastRoomViewId);
  /// Another client made a room object: ids handed out later go past it.
  void NoteRoomObject(int32_t viewId);

  /// Destroys the object of a view and forgets it.
  void DestroyView(int32_t viewId);
  /// Destroys every object an actor owns; room objects stay.
  void DestroyViewsOf(int32_t actor);
  /// Destroys every network object and forgets them all.
  void DestroyAll();

 private:
  struct PendingIdentity {
    int32_t viewId = 0;
    int32_t owner = 0;
    bool roomObject = false;
  };

  Engine& engine_;
  std::unordered_map<int32_t, Ref<NetworkView>> views_;
  std::vector<int32_t> order_;
  PendingIdentity pending_;
  bool hasPending_ = false;
  int32_t nextOwnView_ = 1;
  int32_t lastRoomViewId_ = 0;
};

}  // namespace engine
