#pragma once
// Keeps the ENet library initialised while any host of this process exists.

namespace engine {

class EnetLibrary {
 public:
  EnetLibrary();
  ~EnetLibrary();
  EnetLibrary(const EnetLibrary&) = delete;
  EnetLibrary& operator=(const EnetLibrary&) = delete;
  /// False when ENet could not start (then no host may be created).
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace engine
