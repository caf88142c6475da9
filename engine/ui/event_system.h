#pragma once
// Turns the mouse and every finger into UI events: each input pass it finds the topmost
// graphic under each pointer (canvases in sorting order, later siblings on top, canvas
// groups and rect masks respected) and sends enter, exit, down, up, click and drag events to it,
// bubbling up the parents to the first object that handles each kind.
//
// A control held down whose object is then hidden receives its pointer up (and end of
// drag) at the start of the next input pass, before anything else is processed.

#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class EventSystem : public EngineModule {
 public:
  explicit EventSystem(Engine& engine);

  /// The event system of the current instance.
  static EventSystem& current();

  /// False: no pointer events are sent (pointers in progress are left as they are).
  bool enabled = true;
  /// Screen pixels a pointer moves before a drag begins.
  float pixelDragThreshold = 10.0f;
  /// Seconds between two presses on one object that count as a double click.
  float doubleClickTime = 0.3f;

  void OnInput() override;

  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);

  /// The graphics' objects under a screen point, topmost first, from the layout as it is now.
  std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
  GameObject* RaycastTop(Vector2 screenPoint);

  /// True when the pointer (-1 the mouse, else a finger id) is over a UI target.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  /// The pointer's state, or null when it is not tracked.
  const PointerEventData* GetPointer(int pointerId) const;

  /// Graphics, groups or canvases came or went: the next pass looks for targets again.
  void MarkTargetsStale() { targetsStale_ = true; }
  /// Target walks so far: input passes and raycasts that found their targets again (the
  /// rest reused the last ones), whole or only over nodes moved in the plane.
  int targetBuilds() const { return targetBuilds_; }
  /// Walks over every canvas so far: a pass that only saw nodes moved in the plane
  /// re-syncs those nodes and keeps the rest of the last walk.
  int fullTargetBuilds() const { return fullTargetBuilds_; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Sends deselect to the old object and select to the new one; refused (with a log
  /// line) from inside a select or deselect handler.
  void SetSelectedGameObject(GameObject* object);

 private:
  struct Target {
    Ref<Graphic> graphic;
  };
  // What the last target walk depended on, besides what tells MarkTargetsStale.
  struct Visited {
    Ref<Transform> node;
    // Where the walk left it: its rect is synced from this. Rotation, scale and depth
    // play no part in the walk (hits read them fresh), so an animated scale costs no walk.
    float localX = 0.0f;
    float localY = 0.0f;
    Transform* parent = nullptr;
    size_t index = 0;  // among its parent's children
    size_t children = 0;
    Rect parentRect;      // what its rect was synced within
    bool synced = false;  // a rect the walk syncs (not a root canvas)
  };
  struct Group {
    Ref<CanvasGroup> group;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
  };
  struct Root {
    Ref<Canvas> canvas;
    int sortingOrder = 0;
  };

  void BuildTargets();
  /// True when the targets of the last walk still stand: nothing came, went,
  /// re-parented, re-ordered or changed its layout since. Nodes moved in the plane are
  /// synced again here as the walk would (a move changes no rect below it).
  bool TargetsCurrent();
  /// The topmost target of the targets built for this pass.
  GameObject* Hit(Vector2 screenPoint) const;
  /// `parentRect` is the rect of the node's parent (empty when it has none).
  void Walk(Transform* node, bool blocks, size_t index, const Rect& parentRect);
  void ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool touch);
  void Press(PointerEventData& data, GameObject* over);
  void Release(PointerEventData& data, GameObject* over);
  void ProcessDrag(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  void ReleaseHidden(PointerEventData& data);
  void DeselectIfSelectionChanged(GameObject* over);

  Engine* engine_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Target> targets_;  // in drawing order: the last is on top
  std::vector<Visited> visited_;
  std::vector<Group> groups_;
  std::vector<Root> roots_;
  std::vector<const Canvas*> rootScratch_;  // TargetsCurrent's working lists
  std::vector<Visited*> movedScratch_;
  uint64_t layoutVersion_ = 0;
  bool targetsStale_ = true;
  int targetBuilds_ = 0;
  int fullTargetBuilds_ = 0;

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
