#pragma once
// The room servers by region code, from a settings file of lines "code host:port"
// ('#' starts a comment).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/wire_value.h"

namespace engine {

struct RegionEntry {
  std::string code;
  std::string host;
  uint16_t port = 0;
  friend bool operator==(const RegionEntry&, const RegionEntry&) = default;
};

class RegionList {
 public:
  /// Nothing (and `error` names the line) when a line is not "code host:port".
  static std::optional<RegionList> Parse(std::string_view text, std::string* error = nullptr);
  static std::optional<RegionList> Load(const std::string& path, std::string* error = nullptr);

  /// The entry of `code`, or null.
  const RegionEntry* Find(std::string_view code) const;
  /// Adds or replaces the entry of its code.
  void Set(RegionEntry entry);
  const std::vector<RegionEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

  /// code -> "host:port", as the server announces it; FromTable skips bad entries.
  WireTable ToTable() const;
  static RegionList FromTable(const WireTable& table);
  /// Splits "host:port"; false when the port is missing or not 1..65535.
  static bool SplitAddress(std::string_view text, std::string& host, uint16_t& port);

 private:
  std::vector<RegionEntry> entries_;
};

}  // namespace engine
