/*
 * Keeps the preferences in an ordered map in memory and mirrors them to one JSON file closed by a
 * checksum. Load runs once from the constructor and fills the map through Decode; setters and
 * deletes edit the map and call Changed, which marks it dirty and starts the delay. Save turns the
 * whole map into bytes with Encode and replaces the file; it runs from OnFrameEnd once the delay
 * is over, and directly on pause, quit and shutdown. Encode and Decode must change together,
 * because Decode checks the format name, version, member counts and trailer that Encode writes.
 */
#include "engine/storage/preferences.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Map = std::map<std::string, Preferences::Value, std::less<>>;

constexpr std::string_view kFormat = "zantrio-preferences";
constexpr int kVersion = 1;
// The file ends in ,"crc32":"<8 hex digits>"}\n, the sum of every byte before it.
constexpr std::string_view kSumField = ",\"crc32\":\"";
// The field is 10 bytes, the digits 8, and the closing quote, brace and newline 3: 21 in all.
constexpr size_t kTrailerSize = kSumField.size() + 8 + 3;

// CRC-32 (IEEE): catches every flipped bit and every cut the JSON would survive.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char b : bytes) {
    // char may be signed: without the cast a byte such as 0xE9 would widen to 0xFFFFFFE9 and spoil
    // the upper bits of the sum.
    crc ^= static_cast<unsigned char>(b);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string Hex32(uint32_t value) {
  char buffer[9];
  // Zero padding keeps the sum at exactly 8 digits, which the fixed trailer size depends on; the
  // ninth byte is the terminator.
  std::snprintf(buffer, sizeof buffer, "%08x", value);
  return std::string(buffer, 8);
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // 0xC0 and 0xC1 are not accepted as lead bytes, since they could only begin overlong forms
      // of ASCII.
      extra = 1;
      point = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      point = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      point = c & 0x07u;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so this must hold before the loop below
    // reads that far.
    if (i + extra >= text.size()) return false;  // cut short
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0u) != 0x80u) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC.
      point = (point << 6) | (d & 0x3Fu);
    }
    // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
    if ((extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000) || point > 0x10FFFF ||
        (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    const auto v = static_cast<unsigned char>(b);
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 0x0Fu]);
  }
  return out;
}

// Accepts lower case only, as ToHex writes it; an upper-case digit gives -1 and makes FromHex
// fail.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>((hi << 4) | lo));
  }
  return out;
}

// A JSON string for valid UTF-8 text; the caller uses the hex field otherwise.
std::string Quoted(std::string_view text) {
  // The strict handler would throw on invalid UTF-8, while replace substitutes a character;
  // AppendText passes only text that IsValidUtf8 accepted.
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Text goes in as JSON text when it is UTF-8 and as hex bytes otherwise, so any
// bytes a player's name holds survive the round trip.
void AppendText(std::string& out, std::string_view field, std::string_view text) {
  out.push_back('"');
  out.append(field);
  if (IsValidUtf8(text)) {
    out.append("\":");
    out.append(Quoted(text));
  } else {
    // The quote and field name are already written, so this suffix makes the name ReadText looks
    // for: the key bytes FF 41 become "keyHex":"ff41".
    out.append("Hex\":\"");
    out.append(ToHex(text));
    out.push_back('"');
  }
}

// The shortest decimal that reads back as the same float, not the double expansion.
std::string FloatText(float value) {
  // JSON has no number for NaN or the infinities, so they are stored as strings that ReadFloat
  // matches by exact spelling.
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  // "-0" would read back as the integer 0 and lose its sign.
  if (value == 0.0f && std::signbit(value)) return "-0.0";
  char buffer[64];
  // to_chars ignores the locale, so the decimal point stays a point as JSON requires. It writes no
  // terminator; the text ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<float> ReadFloat(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  // The shortest text of the largest float lies just above it and rounds down to it;
  // anything further out is not something the writer makes.
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kRoundsToMax = 3.4028235677973366e38;  // halfway to 2^128
  if (std::fabs(d) > kMax) {
    if (std::fabs(d) >= kRoundsToMax) return std::nullopt;
    // The text 3.4028235e+38 reads as a double slightly above the float maximum of about
    // 3.40282347e+38, so it lands here and becomes that maximum with its sign kept.
    return static_cast<float>(std::copysign(kMax, d));
  }
  return static_cast<float>(d);
}

// Reads back what AppendText wrote: the plain field as text, or the same name with Hex as bytes. A
// field that is present but not a string fails the entry instead of letting the search go on.
std::optional<std::string> ReadText(const Json& entry, std::string_view field) {
  const std::string plain(field);
  const std::string hex = plain + "Hex";
  if (auto it = entry.find(plain); it != entry.end()) {
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
  }
  if (auto it = entry.find(hex); it != entry.end()) {
    if (!it->is_string()) return std::nullopt;
    return FromHex(it->get_ref<const std::string&>());
  }
  return std::nullopt;
}

// The field name carries the type, not the look of the number: a float 1 is written as "float":1
// and still comes back as a float. A field with an unusable value fails without trying the next
// name.
std::optional<Preferences::Value> ReadValue(const Json& entry) {
  if (auto it = entry.find("int"); it != entry.end()) {
    if (it->is_number_integer()) {
      // Read at 64 bits first, so that 2147483648 is seen to be out of range and refused instead
      // of wrapping to a negative int.
      const auto v = it->get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        return Preferences::Value(static_cast<int32_t>(v));
      }
    }
    return std::nullopt;
  }
  if (auto it = entry.find("float"); it != entry.end()) {
    if (auto f = ReadFloat(*it)) return Preferences::Value(*f);
    return std::nullopt;
  }
  if (auto text = ReadText(entry, "text")) return Preferences::Value(std::move(*text));
  return std::nullopt;
}

}  // namespace

Preferences::Preferences(Engine& engine) : engine_(engine) { Load(); }

// Writes one entry per line in the map's key order, so the order in which keys were set does not
// affect the bytes. A key coins holding 5 becomes {"key":"coins","int":5}.
std::string Preferences::Encode(const Map& values) {
  std::string out = "{\"format\":\"" + std::string(kFormat) + "\",\"version\":" + std::to_string(kVersion) +
                    ",\"entries\":[";
  bool first = true;
  for (const auto& [key, value] : values) {
    out.append(first ? "\n{" : ",\n{");
    first = false;
    AppendText(out, "key", key);
    out.push_back(',');
    if (const auto* i = std::get_if<int32_t>(&value)) {
      out.append("\"int\":" + std::to_string(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
      out.append("\"float\":" + FloatText(*f));
    } else {
      AppendText(out, "text", std::get<std::string>(value));
    }
    out.push_back('}');
  }
  out.append(values.empty() ? "]" : "\n]");
  // Taken while the text still ends at the closing bracket, because the trailer cannot be part of
  // its own sum.
  const uint32_t sum = Crc32(out);
  out.append(kSumField);
  out.append(Hex32(sum));
  out.append("\"}\n");
  return out;
}

std::optional<Map> Preferences::Decode(std::string_view bytes) {
  // Sizes are unsigned, so shorter input would make the subtraction below wrap around.
  if (bytes.size() < kTrailerSize) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kTrailerSize);
  const std::string_view trailer = bytes.substr(body.size());
  // Compares the field name, digits and closing bytes in one step. A file edited by hand without a
  // new sum, or saved without its last newline, is refused.
  if (trailer != std::string(kSumField) + Hex32(Crc32(body)) + "\"}\n") return std::nullopt;
  // The false argument turns exceptions off: malformed JSON comes back as a discarded value, which
  // the next line tests.
  const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  // The four members are format, version, entries and crc32; an additional one makes the file
  // invalid.
  if (root.is_discarded() || !root.is_object() || root.size() != 4) return std::nullopt;
  const auto format = root.find("format");
  const auto version = root.find("version");
  const auto entries = root.find("entries");
  if (format == root.end() || *format != kFormat || version == root.end() || !version->is_number_integer() ||
      *version != kVersion || entries == root.end() || !entries->is_array()) {
    return std::nullopt;
  }
  Map values;
  for (const Json& entry : *entries) {
    // Two members: the key and one value field. Together with the two reads below, this leaves no
    // room for unknown fields.
    if (!entry.is_object() || entry.size() != 2) return std::nullopt;
    auto key = ReadText(entry, "key");
    auto value = ReadValue(entry);
    if (!key || !value) return std::nullopt;
    if (!values.emplace(std::move(*key), std::move(*value)).second) return std::nullopt;  // a key twice
  }
  return values;
}

void Preferences::Load() {
  const std::string& folder = engine_.dataFolder();
  // A missing file is the normal first start: the map stays empty and nothing is logged.
  if (folder.empty() || !FileExists(folder, kFileName)) return;
  std::string error;
  const auto bytes = ReadFile(folder, kFileName, &error);
  std::optional<Map> values;
  if (bytes) {
    values = Decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
  // A file that could not be read leaves values empty too, so it is moved aside just like one that
  // Decode refused.
  if (values) {
    values_ = std::move(*values);
    return;
  }
  // Kept aside so the player's data can still be recovered by hand.
  namespace fs = std::filesystem;
  std::error_code code;
  // Moved now because the next successful Save would replace the file under its own name. An
  // earlier damaged copy is overwritten, and the error_code overload keeps a failed rename from
  // throwing out of the constructor.
  fs::rename(fs::path(folder) / kFileName, fs::path(folder) / kDamagedFileName, code);
  engine_.log().Append(LogLevel::Error, "Preferences: " + std::string(kFileName) + " is damaged; kept as " +
                                            std::string(kDamagedFileName) + ", starting empty");
}

void Preferences::Changed() {
  // Only the first unsaved change sets the time, so steady changes cannot push the write back:
  // with changes at 10.0 and 10.8 seconds, the write falls due at 11.0.
  if (!dirty_) dirtySince_ = engine_.RealtimeSinceStartup();
  dirty_ = true;
}

int32_t Preferences::GetInt(std::string_view key, int32_t fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // get_if gives null when the key holds another type; ints and floats are not converted into each
  // other, so a stored 1.0f read as an int yields the fallback.
  const auto* v = std::get_if<int32_t>(&it->second);
  return v != nullptr ? *v : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v != nullptr ? *v : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* v = std::get_if<std::string>(&it->second);
  return v != nullptr ? *v : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  // An equal value returns before Changed, so setting the same number every frame causes no
  // writes. Variants holding different types compare unequal, so a float 1 is still replaced by an
  // int 1.
  if (it != values_.end() && it->second == Value(value)) return;
  values_.insert_or_assign(std::string(key), Value(value));
  Changed();
}

void Preferences::SetFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  // Compared by bits: NaN must still count as set, and 0 and -0 differ on disk.
  if (it != values_.end()) {
    if (const auto* f = std::get_if<float>(&it->second);
        f != nullptr && std::memcmp(f, &value, sizeof value) == 0) {
      return;
    }
  }
  values_.insert_or_assign(std::string(key), Value(value));
  Changed();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* s = std::get_if<std::string>(&it->second); s != nullptr && *s == value) return;
  }
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
  Changed();
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Changed();
}

void Preferences::DeleteAll() {
  // Clearing an empty map changes nothing on disk, so no write is scheduled.
  if (values_.empty()) return;
  values_.clear();
  Changed();
}

bool Preferences::Save() {
  if (!dirty_) return true;
  const std::string& folder = engine_.dataFolder();
  if (folder.empty()) {
    // Left set, the flag would bring OnFrameEnd back here every frame once the delay had passed.
    dirty_ = false;  // nowhere to keep them: memory only
    return true;
  }
  const std::string bytes = Encode(values_);
  std::string error;
  if (!WriteFileAtomic(folder, kFileName,
                       std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error)) {
    // Retried after the next delay; one line until a write succeeds again.
    if (!reportedFailure_) engine_.log().Append(LogLevel::Error, "Preferences: cannot save: " + error);
    reportedFailure_ = true;
    // Restarts the delay, so OnFrameEnd tries again after a second and not on each frame. dirty_
    // stays set, and the next attempt encodes the map afresh with any newer changes.
    dirtySince_ = engine_.RealtimeSinceStartup();
    return false;
  }
  reportedFailure_ = false;
  dirty_ = false;
  return true;
}

void Preferences::OnFrameEnd() {
  if (dirty_ && engine_.RealtimeSinceStartup() - dirtySince_ >= kSaveDelay) Save();
}

void Preferences::OnApplicationPause(bool paused) {
  // Entering pause writes pending changes without waiting for the delay; resuming writes nothing.
  if (paused) Save();
}

void Preferences::OnApplicationQuit() { Save(); }

// After a successful save on quit the dirty flag is clear, so this call returns without writing
// again.
void Preferences::OnShutdown() { Save(); }

}  // namespace engine
