/*
 * Every frame turns the worst wheel slide above slipThreshold into a loudness and drives one audio
 * source with it. Start finds the vehicle and the source, and Update does nothing while either is
 * missing. The wheel loop yields the loudness, the surface under the last grounded wheel and the
 * tally of popped wheels; the code after it picks a clip from these and eases volume and pitch.
 */
#include "game/vehicles/tire_screech.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/f.h"
#include "game/vehicles/ground_surface_master.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"

namespace game {

using engine::Mathf;

void TireScreech::Start() {
  vp = F::GetTopmostParentComponent<VehicleParent>(transform());
  if (!vp) vp = GetComponent<VehicleParent>();
  if (!snd) snd = GetComponent<engine::AudioSource>();
}

void TireScreech::Update() {
  const VehicleParent* v = vp.get();
  engine::AudioSource* source = snd.get();
  if (v == nullptr || source == nullptr) return;
  float loudness = 0.0f;
  int screeching = 0;
  int poppedScreeching = 0;
  int lastSurface = 0;
  for (const engine::Ref<Wheel>& ref : v->wheels) {
    const Wheel* wheel = ref.get();
    if (wheel == nullptr || !wheel->connected) continue;
    if (wheel->grounded) lastSurface = wheel->contactPoint.surfaceType;
    const GroundSurface* surface = GroundSurfaceMaster::Surface(wheel->contactPoint.surfaceType);
    // An always-scraping surface makes a merely rolling wheel count as sliding: at 300 RPM it
    // scores slipThreshold + 0.3, and from 500 RPM the full + 0.5.
    const float scrape = wheel->grounded && surface != nullptr && surface->alwaysScrape
                             ? slipThreshold + Mathf::Min(0.5f, std::fabs(wheel->rawRPM * 0.001f))
                             : 0.0f;
    const float slips[] = {wheel->sidewaysSlip, wheel->forwardSlip, scrape};
    const float value = std::fabs(F::MaxAbs(slips));
    if (value <= slipThreshold) continue;
    ++screeching;
    if (wheel->popped) ++poppedScreeching;
    loudness = Mathf::Max(loudness, Mathf::Clamp01(value - slipThreshold));
  }

  if (loudness > 0.0f) {
    if (const GroundSurface* surface = GroundSurfaceMaster::Surface(lastSurface)) {
      // With three wheels screeching, three popped pick rimSnd, none picks tireSnd, and one or two
      // pick the mixed clip.
      const engine::AudioClipPtr& clip = poppedScreeching == screeching ? surface->rimSnd
                                         : poppedScreeching == 0        ? surface->tireSnd
                                                                        : surface->tireRimSnd;
      // Play restarts the sound, so it is called here only when the clip changes.
      if (clip && source->clip != clip) {
        source->clip = clip;
        source->Play();
      }
    }
    if (!source->isPlaying() && source->clip) source->Play();
    const float dt = engine::Time::deltaTime();
    const float share = v->wheels.empty()
                            ? 0.0f
                            : static_cast<float>(v->groundedWheels) / static_cast<float>(v->wheels.size());
    // With a 0.02 s frame each step closes 4% of the gap; two of four wheels grounded halve the
    // target volume.
    source->volume = Mathf::Lerp(source->volume, loudness * share, 2.0f * dt);
    source->pitch = Mathf::Lerp(source->pitch, loudness * 0.9f + 0.5f, 2.0f * dt);
  } else {
    source->volume = 0.0f;
    if (source->isPlaying()) source->Stop();
  }
}

}  // namespace game
