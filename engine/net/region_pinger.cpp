/*
 * Times an ENet connect to each region, all from one host. Start creates a probe per region and
 * sends the requests, Service collects answers until each probe is finished, and then the socket
 * is closed. The results stay in probes_ for PingOf and BestRegion until the next Start.
 */
#include "engine/net/region_pinger.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/math.h"

namespace engine {

namespace {
constexpr size_t kChannels = 2;  // as the room server expects
}

RegionPinger::RegionPinger(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = std::make_shared<SystemClock>();
}

RegionPinger::~RegionPinger() { Close(); }

double RegionPinger::Now() const { return clock_->Now(); }

void RegionPinger::Close() {
  if (host_ == nullptr) return;
  for (Probe& p : probes_) {
    // Peers belong to the host, so they are dropped before it is destroyed.
    if (p.peer != nullptr) enet_peer_reset(p.peer);
    p.peer = nullptr;
  }
  enet_host_destroy(host_);
  host_ = nullptr;
}

bool RegionPinger::Start(const RegionList& regions, double timeoutSeconds) {
  Close();
  probes_.clear();
  if (!library_.ok()) {
    Log::Error("Region ping: ENet did not start");
    return false;
  }
  // Room for at least one peer even with an empty list, for which done() is true at once.
  const size_t count = std::max<size_t>(1, regions.entries().size());
  host_ = enet_host_create(nullptr, count, kChannels, 0, 0);
  if (host_ == nullptr) {
    Log::Error("Region ping: cannot open a socket");
    return false;
  }
  start_ = Now();
  // The wait is held to 0..60 seconds; an infinite or NaN timeout becomes 2.
  deadline_ = start_ + (std::isfinite(timeoutSeconds) ? std::clamp(timeoutSeconds, 0.0, 60.0) : 2.0);
  for (const RegionEntry& e : regions.entries()) {
    Probe probe;
    probe.code = e.code;
    ENetAddress address{};
    // A numeric address is tried first, which spares it the name lookup.
    if (enet_address_set_host_ip(&address, e.host.c_str()) != 0 && enet_address_set_host(&address, e.host.c_str()) != 0) {
      Log::Warning("Region ping: bad address " + e.host + " for " + e.code);
      // Finished with ping still -1, so a bad address counts as unreached and does not hold up
      // done().
      probe.finished = true;
    } else {
      address.port = e.port;
      probe.peer = enet_host_connect(host_, &address, kChannels, 0);
      if (probe.peer == nullptr) probe.finished = true;
    }
    probes_.push_back(std::move(probe));
  }
  // A separate pass, because push_back may move the probes and leave earlier pointers dangling.
  for (Probe& p : probes_) {
    if (p.peer != nullptr) p.peer->data = &p;
  }
  enet_host_flush(host_);
  return true;
}

void RegionPinger::Service() {
  if (host_ == nullptr) return;
  ENetEvent event;
  while (enet_host_service(host_, &event, 0) > 0) {
    auto* probe = static_cast<Probe*>(event.peer != nullptr ? event.peer->data : nullptr);
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    // Events without a probe, or for one already settled, change nothing.
    if (probe == nullptr || probe->finished) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      // Start at 10.0 s and an answer seen at 10.042 s give 42. The time runs until Service reads
      // the event, so rare calls lengthen it.
      probe->ping = std::max(0, Mathf::RoundToInt(static_cast<float>((Now() - start_) * 1000.0)));
      // The answer is all that was wanted: leave at once, without a hello.
      enet_peer_disconnect_now(event.peer, 0);
    }
    probe->finished = true;
    // Close must not reset a peer this probe is through with.
    probe->peer = nullptr;
  }
  if (Now() >= deadline_) {
    for (Probe& p : probes_) p.finished = true;
  }
  if (done()) Close();
}

bool RegionPinger::done() const {
  return std::all_of(probes_.begin(), probes_.end(), [](const Probe& p) { return p.finished; });
}

int RegionPinger::PingOf(std::string_view code) const {
  for (const Probe& p : probes_) {
    if (p.code == code) return p.ping;
  }
  return -1;
}

std::string RegionPinger::BestRegion() const {
  const Probe* best = nullptr;
  for (const Probe& p : probes_) {
    // On a tie the region listed first wins.
    if (p.ping >= 0 && (best == nullptr || p.ping < best->ping)) best = &p;
  }
  return best != nullptr ? best->code : std::string();
}

}  // namespace engine
