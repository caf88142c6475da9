/*
 * Turns the calls the engine makes on a component into plain strings that a test can compare. Each
 * hook or named method passes its name to Probe::Add, which puts the label in front, as in
 * "a.Awake", and appends it to the Journal shared by the test's probes. The three per-frame hooks
 * stay silent unless recordFrames is set.
 */
#pragma once
// A component that writes every lifecycle call and named call it receives into a
// journal, so tests can assert the exact order of events.

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine::testing {

struct Journal {
  std::vector<std::string> entries;
  void Add(std::string entry) { entries.push_back(std::move(entry)); }
  // Counts whole-string matches, so the label and any argument must be included, as in "a.SetValue
  // 7".
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : entries) n += e == entry ? 1 : 0;
    return n;
  }
};

class Probe : public Component {
 public:
  Probe(Journal* j = nullptr, std::string l = "p") : journal(j), label(std::move(l)) {}

  // Not owned; it must outlive the probe's last hook. Null means nothing is recorded.
  Journal* journal;
  std::string label;
  bool recordFrames = false;  // Update/FixedUpdate/LateUpdate entries

  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void FixedUpdate() override {
    if (recordFrames) Add("FixedUpdate");
  }
  void Update() override {
    if (recordFrames) Add("Update");
  }
  void LateUpdate() override {
    if (recordFrames) Add("LateUpdate");
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

  void Ping() { Add("Ping"); }
  void Pong() { Add("Pong"); }
  void SetValue(int v) { Add("SetValue " + std::to_string(v)); }

  const MethodTable& Methods() const override {
    static const MethodTable table = MethodTable::Of<Probe>(
        "Probe", {{"Ping", &Probe::Ping}, {"Pong", &Probe::Pong}, {"SetValue", &Probe::SetValue}});
    return table;
  }

  void Add(const std::string& what) {
    if (journal != nullptr) journal->Add(label + "." + what);
  }
};

}  // namespace engine::testing
