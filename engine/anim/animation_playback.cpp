/*
 * Turns a stretch of playback time into a list of due events, calls such events by name on an
 * object's components, and works out at what time and on which object curves apply. No state is
 * kept between calls. Collecting runs no component code, while delivering does and may destroy the
 * target, so the two are separate steps.
 */
#include "engine/anim/animation_playback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// A tiny clip at a long frame would otherwise fire its events thousands of times.
constexpr double kMaxCyclesPerFrame = 8.0;
}  // namespace

void AnimationPlayback::CollectEvents(const AnimationClip& clip, double from, double to,
                                      std::vector<DueEvent>& out) {
  if (clip.events.empty() || !(to > from) || !std::isfinite(from) || !std::isfinite(to)) return;
  const size_t first = out.size();
  if (!clip.loop) {
    for (const AnimationEvent& e : clip.events) {
      const double t = e.time;
      if (from <= t && t < to) out.push_back({t, e});
    }
  } else {
    const double length = clip.playbackLength();
    double cycle = std::floor(from / length);
    const double last = std::floor(to / length);
    // After a long frame only the newest cycles are walked: with length 0.5 and a step from 0 to
    // 10, last is 20 and the walk starts at 12.
    cycle = std::max(cycle, last - kMaxCyclesPerFrame);
    for (; cycle <= last; cycle += 1.0) {
      for (const AnimationEvent& e : clip.events) {
        if (!(e.time >= 0.0f) || e.time > length) continue;
        // With length 2, a step from 3.5 to 4.5 visits cycles 1 and 2; an event at 0.25 lands on
        // 2.25 and 4.25, and only 4.25 is inside.
        const double t = cycle * length + e.time;
        if (from <= t && t < to) out.push_back({t, e});
      }
    }
  }
  // Only the part added here is sorted, so entries from earlier calls keep their place; events at
  // equal times keep clip order.
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [](const DueEvent& a, const DueEvent& b) { return a.at < b.at; });
}

MethodArg AnimationPlayback::ArgumentFor(ArgKind kind, const MethodArg& given) {
  switch (kind) {
    case ArgKind::None: return {};
    case ArgKind::Int:
      if (const int* i = std::get_if<int>(&given)) return *i;
      return 0;
    case ArgKind::Float:
      if (const float* f = std::get_if<float>(&given)) return *f;
      return 0.0f;
    case ArgKind::String:
      if (const std::string* s = std::get_if<std::string>(&given)) return *s;
      return std::string();
    case ArgKind::Object:
      if (Object* const* o = std::get_if<Object*>(&given)) return *o;
      // The cast makes the result hold a null object rather than the empty argument.
      return static_cast<Object*>(nullptr);
  }
  return {};
}

void AnimationPlayback::Deliver(GameObject& target, std::vector<DueEvent>& events) {
  const Ref<GameObject> alive(&target);
  for (const DueEvent& due : events) {
    if (!alive) return;
    // Built anew for each event, as a call may add or destroy components; the refs of destroyed
    // ones read null.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components()) {
      if (c->alive()) receivers.emplace_back(c.get());
    }
    int received = 0;
    for (const Ref<Component>& ref : receivers) {
      Component* c = ref.get();
      if (c == nullptr) continue;
      const MethodEntry* entry = c->Methods().Find(due.event.functionName);
      if (entry == nullptr) continue;
      ++received;
      c->CallMethod(due.event.functionName, ArgumentFor(entry->arg, due.event.argument));
      if (!alive) return;
    }
    if (received == 0) {
      Log::Warning("AnimationEvent '" + due.event.functionName + "' on '" + target.name + "' has no receiver");
    }
  }
}

double AnimationPlayback::SampleTime(const AnimationClip& clip, double time) {
  const double length = clip.playbackLength();
  if (!std::isfinite(time)) return 0.0;
  if (clip.loop) {
    double t = std::fmod(time, length);
    // fmod keeps the sign of its input: -0.5 in a 2 s loop stays -0.5 and is moved to 1.5.
    if (t < 0.0) t += length;
    return t;
  }
  return std::clamp(time, 0.0, length);
}

GameObject* AnimationPlayback::ResolveTarget(GameObject& root, const std::string& path) {
  if (path.empty()) return &root;
  Transform* t = root.transform()->Find(path);
  return t != nullptr ? t->gameObject() : nullptr;
}

}  // namespace engine
