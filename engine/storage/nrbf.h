// MS-NRBF (.NET Remoting Binary Format) streams, limited to what small .NET data
// classes need: libraries, class records whose members are Int32, Boolean, a
// primitive array or another class, single primitive arrays of those two types and
// the message end. The writer reproduces what the .NET BinaryFormatter emits for
// them; the reader refuses anything else with an error value, so a damaged or
// hostile file can only make the caller keep its defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Limits of the reader (and of the writer, so whatever it writes reads back).
inline constexpr std::size_t kNrbfMaxStringBytes = std::size_t{1} << 20;
inline constexpr std::size_t kNrbfMaxArrayLength = std::size_t{1} << 20;
inline constexpr std::size_t kNrbfMaxMembers = 1024;
// Depth of class records written inside another one; the root is depth 0.
inline constexpr int kNrbfMaxNesting = 8;

struct NrbfError {
  std::string message;
};

// A value or the reason there is none. value() may only be called when ok().
template <typename T>
class [[nodiscard]] NrbfResult {
 public:
  NrbfResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  NrbfResult(NrbfError error) : error_(std::move(error.message)) {}  // NOLINT

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

enum class NrbfPrimitiveType : uint8_t {
  Boolean = 1,
  Int32 = 8,
};

// One member's value. Reference and Inline carry an object id: Reference is written
// as a member-reference record and the object later at top level (how .NET writes
// class and array members); Inline writes the class record right here (how .NET
// writes struct members).
struct NrbfValue {
  enum class Kind : uint8_t { Int32, Boolean, Reference, Inline };

  Kind kind = Kind::Int32;
  int32_t int32 = 0;
  bool boolean = false;
  int32_t id = 0;

  static NrbfValue OfInt32(int32_t v) { return {Kind::Int32, v, false, 0}; }
  static NrbfValue OfBoolean(bool v) { return {Kind::Boolean, 0, v, 0}; }
  static NrbfValue ReferenceTo(int32_t objectId) { return {Kind::Reference, 0, false, objectId}; }
  static NrbfValue InlineObject(int32_t objectId) { return {Kind::Inline, 0, false, objectId}; }

  friend bool operator==(const NrbfValue&, const NrbfValue&) = default;
};

struct NrbfMember {
  std::string name;
  NrbfValue value;

  friend bool operator==(const NrbfMember&, const NrbfMember&) = default;
};

// Member types are not stored: they follow from the values (Int32/Boolean are
// primitives, a reference to an array is a primitive array of its element type, a
// reference to a class object is that class in that object's library).
struct NrbfClass {
  int32_t id = 0;
  std::string name;
  int32_t libraryId = 0;
  std::vector<NrbfMember> members;

  const NrbfMember* Find(std::string_view memberName) const;
  friend bool operator==(const NrbfClass&, const NrbfClass&) = default;
};

struct NrbfArray {
  int32_t id = 0;
  std::variant<std::vector<bool>, std::vector<int32_t>> values;

  NrbfPrimitiveType type() const {
    return values.index() == 0 ? NrbfPrimitiveType::Boolean : NrbfPrimitiveType::Int32;
  }
  std::size_t size() const;
  friend bool operator==(const NrbfArray&, const NrbfArray&) = default;
};

using NrbfObject = std::variant<NrbfClass, NrbfArray>;

struct NrbfLibrary {
  int32_t id = 0;
  std::string name;

  friend bool operator==(const NrbfLibrary&, const NrbfLibrary&) = default;
};

// A whole stream. `objects` is in write order and starts with the root; objects
// that some member holds Inline are written at that member, not at top level. Each
// library record goes right before the first class record that uses it. Object and
// library ids share one id space, as .NET numbers them from one counter.
struct NrbfStream {
  int32_t rootId = 1;
  int32_t headerId = -1;
  std::vector<NrbfLibrary> libraries;
  std::vector<NrbfObject> objects;

  const NrbfObject* FindObject(int32_t id) const;
  const NrbfClass* FindClass(int32_t id) const;
  const NrbfArray* FindArray(int32_t id) const;
  const NrbfClass* Root() const { return FindClass(rootId); }

  friend bool operator==(const NrbfStream&, const NrbfStream&) = default;
};

// Fails on a stream that ReadNrbf would refuse (unknown ids, unreachable objects,
// limits), so every written stream reads back.
NrbfResult<std::vector<uint8_t>> WriteNrbf(const NrbfStream& stream);

// Reads up to and including the message-end record; later bytes are ignored
// because a file overwritten in place may keep an older, longer tail.
// A boolean byte other than 0 or 1 is refused: .NET only writes 0 and 1, so any
// other value means the file is damaged.
NrbfResult<NrbfStream> ReadNrbf(std::span<const uint8_t> bytes);

// What one member of an expected class layout holds.
enum class NrbfShape : uint8_t {
  Int32,
  BooleanArray,  // a reference to a Boolean primitive array
  Int32Array,    // a reference to an Int32 primitive array
  Object,        // a class object, referenced or inline
};

struct NrbfMemberLayout {
  std::string_view name;
  NrbfShape shape;
};

// The class object `id` of a read stream when it is named `className` and has
// exactly `layout`'s members, in that order, holding those shapes; otherwise an
// error naming the first difference. A reader of typed data checks its classes
// with this before it takes any value out of them.
NrbfResult<const NrbfClass*> ExpectNrbfClass(const NrbfStream& stream, int32_t id,
                                             std::string_view className,
                                             std::span<const NrbfMemberLayout> layout);

}  // namespace engine
