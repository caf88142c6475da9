/*
 * Reads region entries from settings text or from a wire table and writes them back as a table.
 * Both readers check addresses with SplitAddress and store through Set, which keeps one entry per
 * code. Text is strict, one bad line failing the whole parse, while a table just loses its bad
 * entries.
 */
#include "engine/net/region_list.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Dropping '\r' lets files with Windows line ends parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

bool RegionList::SplitAddress(std::string_view text, std::string& host, uint16_t& port) {
  // The last colon splits, so a host may itself contain colons: "a:b:70" gives host "a:b" and port
  // 70.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view digits = text.substr(colon + 1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses trailing characters such as "80x", and the range check keeps the cast
  // below from wrapping 70000 to 4464. host and port are written only after it, so a failure
  // leaves them untouched.
  if (ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
  host = std::string(text.substr(0, colon));
  port = static_cast<uint16_t>(value);
  return true;
}

std::optional<RegionList> RegionList::Parse(std::string_view text, std::string* error) {
  RegionList list;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // Counted before blank and comment lines are skipped, so that the error names the line as an
    // editor shows it.
    ++lineNumber;
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    const size_t space = line.find_first_of(" \t");
    RegionEntry entry;
    if (space != std::string_view::npos) {
      entry.code = std::string(line.substr(0, space));
      // The rest of the line is trimmed first, so several spaces or tabs may stand between code
      // and address.
      if (SplitAddress(Trim(line.substr(space)), entry.host, entry.port) && entry.code.size() <= 32) {
        list.Set(std::move(entry));
        continue;
      }
    }
    if (error != nullptr) *error = "line " + std::to_string(lineNumber) + " is not \"code host:port\"";
    return std::nullopt;
  }
  return list;
}

std::optional<RegionList> RegionList::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error != nullptr) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), error);
}

const RegionEntry* RegionList::Find(std::string_view code) const {
  for (const RegionEntry& e : entries_) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

void RegionList::Set(RegionEntry entry) {
  for (RegionEntry& e : entries_) {
    if (e.code == entry.code) {
      // Replacing in place keeps the entry's position, which matters because RoomClient falls back
      // to the first entry.
      e = std::move(entry);
      return;
    }
  }
  entries_.push_back(std::move(entry));
}

WireTable RegionList::ToTable() const {
  WireTable table;
  for (const RegionEntry& e : entries_) {
    // At most 64 entries go into the table.
    if (table.size() >= 64 || e.code.empty()) break;
    table.Set(e.code, WireValue::OfString(e.host + ":" + std::to_string(e.port)));
  }
  return table;
}

RegionList RegionList::FromTable(const WireTable& table) {
  RegionList list;
  for (const WireEntry& e : table.entries) {
    const std::string* text = e.value.AsString();
    RegionEntry entry;
    entry.code = e.key;
    if (text != nullptr && SplitAddress(*text, entry.host, entry.port)) list.Set(std::move(entry));
  }
  return list;
}

}  // namespace engine
