#pragma once
// The values a state stream carries in one update, written by the owner's observed
// components and read back in the same order by everyone else's.

#include <cstddef>
#include <vector>

#include "engine/net/wire_value.h"

namespace engine {

class NetStream {
 public:
  explicit NetStream(bool writing, std::vector<WireValue> values = {})
      : writing_(writing), values_(std::move(values)) {}

  bool isWriting() const { return writing_; }
  bool isReading() const { return !writing_; }

  void SendNext(WireValue value) { values_.push_back(std::move(value)); }
  void SendNext(float v) { SendNext(WireValue::OfFloat(v)); }
  void SendNext(int32_t v) { SendNext(WireValue::OfInt(v)); }
  void SendNext(bool v) { SendNext(WireValue::OfBool(v)); }
  void SendNext(const Vector3& v) { SendNext(WireValue::OfVector3(v)); }

  /// The next value, or null past the end.
  const WireValue* ReceiveNext() { return next_ < values_.size() ? &values_[next_++] : nullptr; }
  /// Reads the next value as a float; false (and `out` unchanged) when missing or of
  /// another type, so a short or foreign stream never writes garbage.
  bool ReceiveNext(float& out) {
    const WireValue* v = ReceiveNext();
    if (v == nullptr || v->AsFloat() == nullptr) return false;
    out = *v->AsFloat();
    return true;
  }
  bool ReceiveNext(Vector3& out) {
    const WireValue* v = ReceiveNext();
    if (v == nullptr || v->AsVector3() == nullptr) return false;
    out = *v->AsVector3();
    return true;
  }
  bool ReceiveNext(int32_t& out) {
    const WireValue* v = ReceiveNext();
    if (v == nullptr || v->AsInt() == nullptr) return false;
    out = *v->AsInt();
    return true;
  }

  const std::vector<WireValue>& values() const { return values_; }
  size_t count() const { return values_.size(); }

 private:
  bool writing_;
  std::vector<WireValue> values_;
  size_t next_ = 0;
};

}  // namespace engine
