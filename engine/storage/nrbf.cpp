/*
 * Turns a graph of class objects and primitive arrays into the .NET binary serialization format
 * and back, for a small set of record types. Writing checks the graph with CheckStream and then
 * hands it to Writer. Reading parses the bytes with Reader, compares each member's declared type
 * with the object it turned out to name, and then runs the same CheckStream. Writer and Reader
 * mirror each other field by field, so a change to the layout in one has to be made in the other.
 * Failures come back as messages in the result, and callers can then match a class against an
 * expected layout.
 */
#include "engine/storage/nrbf.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// The record types handled here. Reader::Records and Reader::Value refuse any other, so supporting
// a new one means adding it to both the reading and the writing side.
enum RecordType : uint8_t {
  kSerializationHeader = 0,
  kClassWithMembersAndTypes = 5,
  kMemberReference = 9,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kArraySinglePrimitive = 15,
};

// How a class record declares a member. The value decides what extra type information follows and
// whether the member's data starts with a record byte: primitives have none, the other two do.
enum BinaryType : uint8_t {
  kBinaryPrimitive = 0,
  kBinaryClass = 4,
  kBinaryPrimitiveArray = 7,
};

// Keeps out every primitive but two. The reader relies on this: Value and Array each test for one
// of the types and take anything else as the other, so a third type needs new branches there.
bool IsKnownPrimitive(uint8_t type) {
  return type == static_cast<uint8_t>(NrbfPrimitiveType::Boolean) ||
         type == static_cast<uint8_t>(NrbfPrimitiveType::Int32);
}

// .NET writes UTF-8 from UTF-16 and never produces malformed sequences, so any
// here means the bytes are not a name the game wrote.
bool IsValidUtf8(std::string_view text) {
  // The smallest code point that needs 0, 1, 2 or 3 following bytes. Anything lower was encoded
  // longer than necessary: C0 80 yields code 0, below 0x80, and is refused.
  static constexpr uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t follow = 0;
    uint32_t code = 0;
    // The lead byte's top bits give the number of following bytes, and its remaining bits start
    // the code. E2 82 AC begins with 2, becomes 0x82 after the second byte and 0x20AC after the
    // third.
    if ((lead & 0xE0) == 0xC0) {
      follow = 1;
      code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      follow = 2;
      code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      follow = 3;
      code = lead & 0x07u;
    } else {
      // Reached by a continuation byte with no lead before it and by leads of 0xF8 and above.
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap.
    if (text.size() - i - 1 < follow) return false;
    for (std::size_t k = 1; k <= follow; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Besides overlong forms, this refuses codes past the end of Unicode and the surrogate range,
    // which has no meaning in UTF-8.
    if (code < kSmallest[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += follow + 1;
  }
  return true;
}

std::string Quote(std::string_view text) {
  // Names in messages are cut short: a hostile file may carry a megabyte of them.
  constexpr std::size_t kShown = 64;
  std::string quoted = "\"";
  quoted.append(text.substr(0, kShown));
  if (text.size() > kShown) quoted.append("...");
  quoted.push_back('"');
  return quoted;
}

// Returns an empty string when the name is good, otherwise the message. The length is tested
// before the UTF-8 scan, so an overlong name is never scanned.
std::string CheckName(std::string_view name, std::string_view what, bool allowEmpty) {
  if (!allowEmpty && name.empty()) return std::string(what) + " is empty";
  if (name.size() > kNrbfMaxStringBytes) {
    return std::string(what) + " of " + std::to_string(name.size()) + " bytes is over the limit";
  }
  if (!IsValidUtf8(name)) return std::string(what) + " is not valid UTF-8";
  return {};
}

int32_t IdOf(const NrbfObject& object) {
  return std::visit([](const auto& o) { return o.id; }, object);
}

// Rules shared by the writer (before writing) and the reader (after reading).
// Returns an empty string when the stream is sound.
std::string CheckStream(const NrbfStream& stream) {
  if (stream.objects.empty()) return "stream has no objects";
  // The root has to be a class as well as the first object; an array in front fails here even if
  // it carries the root id.
  const auto* root = std::get_if<NrbfClass>(&stream.objects.front());
  if (root == nullptr || root->id != stream.rootId) {
    return "the root class object (id " + std::to_string(stream.rootId) + ") must come first";
  }

  std::unordered_set<int32_t> ids;
  std::unordered_map<int32_t, std::size_t> objectIndex;
  std::unordered_map<int32_t, const NrbfLibrary*> libraries;
  // Libraries and objects draw on one set of ids, so a library and a class may not share a number.
  // Zero is refused, while negative ids pass.
  auto claim = [&](int32_t id) -> std::string {
    if (id == 0) return "id 0 is not a valid id";
    if (!ids.insert(id).second) return "duplicate id " + std::to_string(id);
    return {};
  };
  for (const auto& library : stream.libraries) {
    if (auto e = claim(library.id); !e.empty()) return e;
    if (auto e = CheckName(library.name, "library name", true); !e.empty()) return e;
    libraries[library.id] = &library;
  }
  // All objects are indexed before any member is looked at, because a member may name an object
  // that comes later in the list.
  for (std::size_t i = 0; i < stream.objects.size(); ++i) {
    const int32_t id = IdOf(stream.objects[i]);
    if (auto e = claim(id); !e.empty()) return e;
    objectIndex[id] = i;
  }

  // Both counters run parallel to stream.objects and count how many members hold each object
  // inline or refer to it.
  std::vector<int> inlinedBy(stream.objects.size(), 0);
  std::vector<int> referencedBy(stream.objects.size(), 0);
  std::unordered_set<int32_t> usedLibraries;
  for (const auto& object : stream.objects) {
    if (const auto* array = std::get_if<NrbfArray>(&object)) {
      if (array->size() > kNrbfMaxArrayLength) {
        return "array " + std::to_string(array->id) + " has " + std::to_string(array->size()) +
               " entries, over the limit";
      }
      continue;
    }
    const auto& cls = std::get<NrbfClass>(object);
    const std::string where = "class " + Quote(cls.name);
    if (auto e = CheckName(cls.name, "class name", false); !e.empty()) return e;
    if (libraries.count(cls.libraryId) == 0) {
      return where + " names unknown library " + std::to_string(cls.libraryId);
    }
    usedLibraries.insert(cls.libraryId);
    if (cls.members.size() > kNrbfMaxMembers) return where + " has too many members";
    // These are views into the stream's own member names, which stay put while the stream is only
    // read.
    std::vector<std::string_view> names;
    names.reserve(cls.members.size());
    for (const auto& member : cls.members) {
      if (auto e = CheckName(member.name, "member name", false); !e.empty()) return where + ": " + e;
      names.push_back(member.name);
      const auto kind = member.value.kind;
      if (kind != NrbfValue::Kind::Reference && kind != NrbfValue::Kind::Inline) continue;
      const auto found = objectIndex.find(member.value.id);
      if (found == objectIndex.end()) {
        return where + " member " + Quote(member.name) + " refers to unresolved id " +
               std::to_string(member.value.id);
      }
      if (kind == NrbfValue::Kind::Inline) {
        // An inline value is written as a nested class record, and arrays have no such form here;
        // they have to be referenced.
        if (!std::holds_alternative<NrbfClass>(stream.objects[found->second])) {
          return where + " member " + Quote(member.name) + " holds an array inline";
        }
        ++inlinedBy[found->second];
      } else {
        ++referencedBy[found->second];
      }
    }
    // Sorting brings equal names next to each other, so one pass over neighbours finds a
    // duplicate. The members themselves keep their order.
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
      return where + " has two members of the same name";
    }
  }
  for (const auto& library : stream.libraries) {
    // The writer emits a library only when a class mentions it, so an unused one would silently
    // vanish from the output.
    if (usedLibraries.count(library.id) == 0) {
      return "library " + std::to_string(library.id) + " is not used by any class";
    }
  }
  // The writer leaves inlined objects out of the top level, so an inlined root could not come
  // first in the bytes.
  if (inlinedBy[0] != 0) return "the root object is held inline";
  for (std::size_t i = 0; i < stream.objects.size(); ++i) {
    // An object may be held inline once and referenced nowhere, or referenced any number of times
    // and never inlined. Two inline holders would make the writer emit the same id twice.
    if (inlinedBy[i] > 1 || (inlinedBy[i] == 1 && referencedBy[i] != 0)) {
      return "object " + std::to_string(IdOf(stream.objects[i])) +
             " is held inline and also elsewhere";
    }
  }

  // Everything must hang off the root, and inline chains stay shallow. With each
  // inlined object held once and never referenced, a reachable inline chain
  // cannot loop, so depth is well defined.
  std::vector<int> depth(stream.objects.size(), -1);
  // Walks the graph from the root with a stack of object indices. A depth of -1 means not reached
  // yet.
  std::vector<std::size_t> pending = {0};
  depth[0] = 0;
  while (!pending.empty()) {
    const std::size_t index = pending.back();
    pending.pop_back();
    const auto* cls = std::get_if<NrbfClass>(&stream.objects[index]);
    if (cls == nullptr) continue;
    for (const auto& member : cls->members) {
      const auto kind = member.value.kind;
      if (kind != NrbfValue::Kind::Reference && kind != NrbfValue::Kind::Inline) continue;
      // at() finds the id, because the loop over members above has already refused unresolved
      // ones.
      const std::size_t target = objectIndex.at(member.value.id);
      // Each object is entered once, which also ends the walk when references form a cycle.
      if (depth[target] >= 0) continue;
      // Only inline holding nests records. If the root holds A inline, A holds B inline and B
      // refers to C, the depths are 0, 1, 2 and 0, since C gets a record of its own at the top
      // level.
      depth[target] = kind == NrbfValue::Kind::Inline ? depth[index] + 1 : 0;
      if (depth[target] > kNrbfMaxNesting) {
        return "class records nested deeper than " + std::to_string(kNrbfMaxNesting);
      }
      pending.push_back(target);
    }
  }
  // This also catches two classes that hold each other inline: each has one holder, so the counts
  // pass, but no path from the root leads to them.
  for (std::size_t i = 0; i < stream.objects.size(); ++i) {
    if (depth[i] < 0) {
      return "object " + std::to_string(IdOf(stream.objects[i])) + " is not reachable from the root";
    }
  }
  return {};
}

// ---------------------------------------------------------------------------
// Writer

class Writer {
 public:
  // The maps keep pointers into the stream, which must therefore outlive the writer and stay
  // unchanged. Ids are taken as unique and resolvable, which CheckStream has established before
  // WriteNrbf gets here.
  explicit Writer(const NrbfStream& stream) : stream_(stream) {
    for (const auto& object : stream.objects) byId_[IdOf(object)] = &object;
    for (const auto& library : stream.libraries) libraries_[library.id] = &library;
  }

  std::vector<uint8_t> Run() {
    U8(kSerializationHeader);
    I32(stream_.rootId);
    I32(stream_.headerId);
    // Version 1.0, the one that Reader::Header requires.
    I32(1);
    I32(0);
    // Collected in a pass of its own, because an inlined object may stand before its holder in the
    // list and would otherwise be written at the top level.
    std::unordered_set<int32_t> inlined;
    for (const auto& object : stream_.objects) {
      if (const auto* cls = std::get_if<NrbfClass>(&object)) {
        for (const auto& member : cls->members) {
          if (member.value.kind == NrbfValue::Kind::Inline) inlined.insert(member.value.id);
        }
      }
    }
    for (const auto& object : stream_.objects) {
      if (const auto* cls = std::get_if<NrbfClass>(&object)) {
        // An inlined class is skipped here and written by Class at the place of the member that
        // holds it.
        if (inlined.count(cls->id) == 0) Class(*cls);
      } else {
        Array(std::get<NrbfArray>(object));
      }
    }
    U8(kMessageEnd);
    // The move leaves the buffer empty, so a writer is good for one run.
    return std::move(out_);
  }

 private:
  void U8(uint8_t value) { out_.push_back(value); }

  void I32(int32_t value) {
    // Shifting an unsigned copy gives the low byte first whatever the sign: -2 is written as FE FF
    // FF FF.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(bits >> shift));
  }

  // Writes the byte length in groups of seven bits, with the high bit set while more follow, then
  // the text. A length of 300 becomes AC 02: its low seven bits are 0x2C, plus 0x80, and 300 >> 7
  // is 2.
  void String(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
      out_.push_back(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.end());
  }

  void Library(int32_t id) {
    // insert reports whether the id is new, so each library record is written once, ahead of the
    // first class that mentions it.
    if (!writtenLibraries_.insert(id).second) return;
    U8(kBinaryLibrary);
    I32(id);
    String(libraries_.at(id)->name);
  }

  const NrbfObject& Target(const NrbfValue& value) const { return *byId_.at(value.id); }

  void Class(const NrbfClass& cls) {
    // .NET announces every library a class record mentions before the record.
    Library(cls.libraryId);
    for (const auto& member : cls.members) {
      if (member.value.kind == NrbfValue::Kind::Reference ||
          member.value.kind == NrbfValue::Kind::Inline) {
        // Array targets are passed over, as their records name no library.
        if (const auto* target = std::get_if<NrbfClass>(&Target(member.value))) {
          Library(target->libraryId);
        }
      }
    }
    U8(kClassWithMembersAndTypes);
    I32(cls.id);
    String(cls.name);
    I32(static_cast<int32_t>(cls.members.size()));
    // The format stores members by column: all names, then all type bytes, then all extra type
    // information, and the values only after the library id. Folding these loops into one would
    // change the layout.
    for (const auto& member : cls.members) String(member.name);
    for (const auto& member : cls.members) U8(BinaryTypeOf(member.value));
    for (const auto& member : cls.members) AdditionalInfo(member.value);
    I32(cls.libraryId);
    for (const auto& member : cls.members) {
      const NrbfValue& value = member.value;
      switch (value.kind) {
        case NrbfValue::Kind::Int32:
          I32(value.int32);
          break;
        case NrbfValue::Kind::Boolean:
          U8(value.boolean ? 1 : 0);
          break;
        case NrbfValue::Kind::Reference:
          U8(kMemberReference);
          I32(value.id);
          break;
        case NrbfValue::Kind::Inline:
          // The nested call may write library records before its class record, which is why
          // Reader::Value accepts them at the start of a class member. CheckStream has limited the
          // recursion to kNrbfMaxNesting.
          Class(std::get<NrbfClass>(Target(value)));
          break;
      }
    }
  }

  uint8_t BinaryTypeOf(const NrbfValue& value) const {
    switch (value.kind) {
      case NrbfValue::Kind::Int32:
      case NrbfValue::Kind::Boolean:
        return kBinaryPrimitive;
      case NrbfValue::Kind::Reference:
        // A reference says nothing about what it names, so the declared type has to come from the
        // target object.
        return std::holds_alternative<NrbfArray>(Target(value)) ? kBinaryPrimitiveArray : kBinaryClass;
      case NrbfValue::Kind::Inline:
        return kBinaryClass;
    }
    return kBinaryPrimitive;
  }

  // Writes what the type byte leaves open: the primitive type for primitives, the element type for
  // arrays, and the name and library id for classes. The calls must follow the order of the type
  // bytes, since nothing in the bytes ties one to the other.
  void AdditionalInfo(const NrbfValue& value) {
    switch (value.kind) {
      case NrbfValue::Kind::Int32:
        U8(static_cast<uint8_t>(NrbfPrimitiveType::Int32));
        return;
      case NrbfValue::Kind::Boolean:
        U8(static_cast<uint8_t>(NrbfPrimitiveType::Boolean));
        return;
      case NrbfValue::Kind::Reference:
      case NrbfValue::Kind::Inline:
        break;
    }
    const NrbfObject& target = Target(value);
    if (const auto* array = std::get_if<NrbfArray>(&target)) {
      U8(static_cast<uint8_t>(array->type()));
      return;
    }
    const auto& cls = std::get<NrbfClass>(target);
    String(cls.name);
    I32(cls.libraryId);
  }

  // Entries follow the element type without separators: one byte for each boolean, four for each
  // integer.
  void Array(const NrbfArray& array) {
    U8(kArraySinglePrimitive);
    I32(array.id);
    I32(static_cast<int32_t>(array.size()));
    U8(static_cast<uint8_t>(array.type()));
    if (const auto* bools = std::get_if<std::vector<bool>>(&array.values)) {
      for (bool b : *bools) U8(b ? 1 : 0);
    } else {
      for (int32_t v : std::get<std::vector<int32_t>>(array.values)) I32(v);
    }
  }

  const NrbfStream& stream_;
  std::unordered_map<int32_t, const NrbfObject*> byId_;
  std::unordered_map<int32_t, const NrbfLibrary*> libraries_;
  std::unordered_set<int32_t> writtenLibraries_;
  std::vector<uint8_t> out_;
};

// ---------------------------------------------------------------------------
// Reader

class Reader {
 public:
  // The span is not a copy, so the bytes must stay alive until Run returns.
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  NrbfResult<NrbfStream> Run() {
    // The steps run in this order and stop at the first failure, whose message is in error_.
    // References are resolved only after all records are in, since a record may name a later one.
    if (!Header() || !Records() || !ResolveReferences()) return NrbfError{error_};
    // Parsing catches errors that have an offset; this adds the rules about the whole graph, such
    // as reachability and unused libraries.
    if (auto e = CheckStream(stream_); !e.empty()) return NrbfError{e};
    return std::move(stream_);
  }

 private:
  // What a member's type info promised; checked once every object is known.
  struct Promise {
    std::string owner;
    std::string member;
    int32_t id = 0;
    bool isClass = false;
    std::string className;
    int32_t libraryId = 0;
    uint8_t primitive = 0;
  };

  // Filled according to `binary`: the class name and library id for a class, `primitive` for the
  // other two kinds. The unused fields keep their defaults.
  struct MemberType {
    uint8_t binary = 0;
    uint8_t primitive = 0;
    std::string className;
    int32_t libraryId = 0;
  };

  // Returns false so that a parsing step can record its message and leave in one statement.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  std::string At(std::size_t offset) const { return " at offset " + std::to_string(offset); }

  // Need is checked before each advance, so pos_ does not pass the end and the difference cannot
  // wrap.
  std::size_t Left() const { return bytes_.size() - pos_; }

  bool Need(std::size_t count, std::string_view what) {
    if (count <= Left()) return true;
    return Fail("truncated: " + std::string(what) + " needs " + std::to_string(count) +
                " bytes" + At(pos_) + ", " + std::to_string(Left()) + " left");
  }

  bool U8(uint8_t& out, std::string_view what) {
    if (!Need(1, what)) return false;
    out = bytes_[pos_++];
    return true;
  }

  bool I32(int32_t& out, std::string_view what) {
    if (!Need(4, what)) return false;
    uint32_t bits = 0;
    // Assembled in unsigned arithmetic, low byte first, so FE FF FF FF comes back as -2 after the
    // cast.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    out = static_cast<int32_t>(bits);
    return true;
  }

  bool Boolean(bool& out, std::string_view what) {
    const std::size_t start = pos_;
    uint8_t byte = 0;
    if (!U8(byte, what)) return false;
    // Only 0 and 1 are taken, as those are the two bytes the writer produces; other nonzero values
    // do not count as true.
    if (byte > 1) return Fail(std::string(what) + ": boolean byte " + std::to_string(byte) + At(start));
    out = byte == 1;
    return true;
  }

  // Length in 7-bit groups, low group first, at most five bytes and 31 bits.
  bool String(std::string& out, std::string_view what) {
    const std::size_t start = pos_;
    uint32_t length = 0;
    for (int group = 0;; ++group) {
      uint8_t byte = 0;
      if (!U8(byte, what)) return false;
      // The fifth byte is shifted by 28, which leaves three bits below the 31-bit limit, so 0x07
      // is its highest value. That also excludes a continuation bit, so the loop ends here at the
      // latest.
      if (group == 4 && byte > 0x07) return Fail(std::string(what) + ": length prefix too long" + At(start));
      // For AC 02 the first group gives 44 and the second adds 2 << 7 = 256, which makes 300.
      length |= static_cast<uint32_t>(byte & 0x7F) << (7 * group);
      if ((byte & 0x80) == 0) {
        // .NET writes the shortest form; a zero top group is not something it makes.
        if (group > 0 && byte == 0) return Fail(std::string(what) + ": padded length prefix" + At(start));
        break;
      }
    }
    // Tested before the text is copied, so a huge claimed length costs no memory.
    if (length > kNrbfMaxStringBytes) {
      return Fail(std::string(what) + " of " + std::to_string(length) + " bytes is over the limit" + At(start));
    }
    if (!Need(length, what)) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!IsValidUtf8(out)) return Fail(std::string(what) + " is not valid UTF-8" + At(start));
    return true;
  }

  // Registers an id for a library or an object. The offset is where the id began, for use in the
  // message.
  bool Claim(int32_t id, std::size_t offset) {
    if (id == 0) return Fail("id 0" + At(offset));
    if (!ids_.insert(id).second) return Fail("duplicate id " + std::to_string(id) + At(offset));
    return true;
  }

  bool Header() {
    uint8_t type = 0;
    if (!U8(type, "serialization header")) return false;
    if (type != kSerializationHeader) {
      return Fail("stream starts with record type " + std::to_string(type) + ", not a serialization header");
    }
    int32_t major = 0;
    int32_t minor = 0;
    if (!I32(stream_.rootId, "root id") || !I32(stream_.headerId, "header id") ||
        !I32(major, "major version") || !I32(minor, "minor version")) {
      return false;
    }
    if (major != 1 || minor != 0) {
      return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
    }
    return true;
  }

  bool Records() {
    // Runs until the end record; a stream that stops short fails in U8 instead.
    for (;;) {
      const std::size_t start = pos_;
      uint8_t type = 0;
      if (!U8(type, "record type")) return false;
      switch (type) {
        case kBinaryLibrary:
          if (!Library()) return false;
          break;
        case kClassWithMembersAndTypes: {
          // Only an inline holder needs the id that Class hands back; at the top level it is
          // dropped.
          int32_t id = 0;
          if (!Class(0, id)) return false;
          break;
        }
        case kArraySinglePrimitive:
          if (!Array()) return false;
          break;
        case kMessageEnd:
          return true;
        case kMemberReference:
          return Fail("member reference outside a class record" + At(start));
        default:
          return Fail("unknown record type " + std::to_string(type) + At(start));
      }
    }
  }

  bool Library() {
    const std::size_t start = pos_;
    NrbfLibrary library;
    // The id is claimed before the name is read, so a duplicate is reported first.
    if (!I32(library.id, "library id") || !Claim(library.id, start)) return false;
    if (!String(library.name, "library name")) return false;
    libraryIds_.insert(library.id);
    stream_.libraries.push_back(std::move(library));
    return true;
  }

  // A library has to be announced before a class record mentions it, the order in which the writer
  // puts them.
  bool KnownLibrary(int32_t id, std::size_t offset) {
    if (libraryIds_.count(id) != 0) return true;
    return Fail("unknown library id " + std::to_string(id) + At(offset));
  }

  bool RootFirst(int32_t id, std::size_t offset) {
    // Tests just the first object. Later ones pass because the list is no longer empty.
    if (!stream_.objects.empty() || id == stream_.rootId) return true;
    return Fail("first object has id " + std::to_string(id) + ", not the root id " +
                std::to_string(stream_.rootId) + At(offset));
  }

  // Reads one class record and, through Value, those nested in it. `id` is an output, set early,
  // that lets the holder of an inline object note which one it got.
  bool Class(int depth, int32_t& id) {
    const std::size_t start = pos_;
    if (!I32(id, "class object id") || !Claim(id, start) || !RootFirst(id, start)) return false;
    std::string name;
    if (!String(name, "class name")) return false;
    const std::string where = "class " + Quote(name);
    const std::size_t countAt = pos_;
    int32_t count = 0;
    if (!I32(count, "member count")) return false;
    // The sign is tested before the cast to an unsigned size, where -1 would turn into an enormous
    // count.
    if (count < 0) return Fail(where + ": negative member count" + At(countAt));
    const auto members = static_cast<std::size_t>(count);
    if (members > kNrbfMaxMembers) {
      return Fail(where + ": " + std::to_string(count) + " members is over the limit" + At(countAt));
    }
    // Each member needs at least a name prefix and a type byte.
    if (!Need(members * 2, "member names and types")) return false;

    std::vector<std::string> names(members);
    for (auto& memberName : names) {
      if (!String(memberName, "member name")) return false;
    }
    std::vector<MemberType> types(members);
    for (std::size_t i = 0; i < members; ++i) {
      const std::size_t at = pos_;
      if (!U8(types[i].binary, "binary type")) return false;
      const uint8_t b = types[i].binary;
      // Settled for all members before the extra type information is read, since the type decides
      // how many bytes each entry of that section takes.
      if (b != kBinaryPrimitive && b != kBinaryClass && b != kBinaryPrimitiveArray) {
        return Fail(where + " member " + Quote(names[i]) + ": unsupported binary type " +
                    std::to_string(b) + At(at));
      }
    }
    for (std::size_t i = 0; i < members; ++i) {
      const std::size_t at = pos_;
      MemberType& type = types[i];
      // A class entry is a name and a library id; both other kinds take a single primitive type
      // byte, so the cases cannot be read alike.
      if (type.binary == kBinaryClass) {
        if (!String(type.className, "member class name") ||
            !I32(type.libraryId, "member class library id")) {
          return false;
        }
        if (!KnownLibrary(type.libraryId, at)) return false;
      } else {
        if (!U8(type.primitive, "primitive type")) return false;
        if (!IsKnownPrimitive(type.primitive)) {
          return Fail(where + " member " + Quote(names[i]) + ": unsupported primitive type " +
                      std::to_string(type.primitive) + At(at));
        }
      }
    }
    const std::size_t libraryAt = pos_;
    int32_t libraryId = 0;
    if (!I32(libraryId, "class library id") || !KnownLibrary(libraryId, libraryAt)) return false;

    // The record goes in before its members so that the root stays first and inline
    // objects follow their holder.
    const std::size_t index = stream_.objects.size();
    stream_.objects.emplace_back(NrbfClass{id, name, libraryId, {}});
    std::vector<NrbfMember> values(members);
    for (std::size_t i = 0; i < members; ++i) {
      values[i].name = std::move(names[i]);
      if (!Value(where, values[i], types[i], depth)) return false;
    }
    // The members were gathered in a local list and are attached only now; until then the class
    // stands in the stream without any.
    std::get<NrbfClass>(stream_.objects[index]).members = std::move(values);
    return true;
  }

  // Reads one member's data according to its declared type. Primitives follow directly; anything
  // else starts with a record byte and leaves a promise to be checked later.
  bool Value(const std::string& where, NrbfMember& member, const MemberType& type, int depth) {
    NrbfValue& value = member.value;
    if (type.binary == kBinaryPrimitive) {
      if (type.primitive == static_cast<uint8_t>(NrbfPrimitiveType::Int32)) {
        value.kind = NrbfValue::Kind::Int32;
        return I32(value.int32, "int32 member");
      }
      value.kind = NrbfValue::Kind::Boolean;
      return Boolean(value.boolean, "boolean member");
    }

    std::size_t start = pos_;
    uint8_t record = 0;
    if (!U8(record, "member value record")) return false;
    // A struct member from a library not seen yet comes with its library first.
    while (record == kBinaryLibrary && type.binary == kBinaryClass) {
      if (!Library()) return false;
      start = pos_;
      if (!U8(record, "member value record")) return false;
    }
    if (record == kMemberReference) {
      value.kind = NrbfValue::Kind::Reference;
      // The id is stored without a lookup, since its record may not have been read yet.
      if (!I32(value.id, "member reference id")) return false;
    } else if (record == kClassWithMembersAndTypes && type.binary == kBinaryClass) {
      // CheckStream has the same limit but runs after parsing; testing here, before the recursive
      // call, is what bounds the stack.
      if (depth + 1 > kNrbfMaxNesting) {
        return Fail("class records nested deeper than " + std::to_string(kNrbfMaxNesting) + At(start));
      }
      value.kind = NrbfValue::Kind::Inline;
      if (!Class(depth + 1, value.id)) return false;
    } else {
      return Fail(where + " member " + Quote(member.name) + ": unexpected record type " +
                  std::to_string(record) + At(start));
    }
    // Made for inline objects as well as references, so a nested record is also compared with the
    // class its holder declared.
    Promise promise;
    promise.owner = where;
    promise.member = member.name;
    promise.id = value.id;
    promise.isClass = type.binary == kBinaryClass;
    promise.className = type.className;
    promise.libraryId = type.libraryId;
    promise.primitive = type.primitive;
    promises_.push_back(std::move(promise));
    return true;
  }

  bool Array() {
    const std::size_t start = pos_;
    NrbfArray array;
    if (!I32(array.id, "array object id") || !Claim(array.id, start) || !RootFirst(array.id, start)) {
      return false;
    }
    const std::size_t lengthAt = pos_;
    int32_t length = 0;
    if (!I32(length, "array length")) return false;
    if (length < 0) return Fail("negative array length" + At(lengthAt));
    const auto count = static_cast<std::size_t>(length);
    if (count > kNrbfMaxArrayLength) {
      return Fail("array length " + std::to_string(length) + " is over the limit" + At(lengthAt));
    }
    const std::size_t typeAt = pos_;
    uint8_t primitive = 0;
    if (!U8(primitive, "array primitive type")) return false;
    if (!IsKnownPrimitive(primitive)) {
      return Fail("unsupported array primitive type " + std::to_string(primitive) + At(typeAt));
    }
    if (primitive == static_cast<uint8_t>(NrbfPrimitiveType::Boolean)) {
      // The bytes must really be present before the vector is sized, so a short stream with a
      // large length cannot force a large allocation.
      if (!Need(count, "boolean array")) return false;
      std::vector<bool> values(count);
      for (std::size_t i = 0; i < count; ++i) {
        bool b = false;
        if (!Boolean(b, "boolean array entry")) return false;
        values[i] = b;
      }
      array.values = std::move(values);
    } else {
      // The count was limited above, before it is multiplied by the four bytes of each entry.
      if (!Need(count * 4, "int32 array")) return false;
      std::vector<int32_t> values(count);
      for (auto& v : values) {
        if (!I32(v, "int32 array entry")) return false;
      }
      array.values = std::move(values);
    }
    stream_.objects.emplace_back(std::move(array));
    return true;
  }

  // Compares each promise with the object it names. The pointers in the map hold because nothing
  // is added to the objects while this runs.
  bool ResolveReferences() {
    std::unordered_map<int32_t, const NrbfObject*> byId;
    for (const auto& object : stream_.objects) byId[IdOf(object)] = &object;
    for (const auto& p : promises_) {
      const std::string where = p.owner + " member " + Quote(p.member);
      const auto found = byId.find(p.id);
      if (found == byId.end()) return Fail(where + " refers to unresolved id " + std::to_string(p.id));
      const NrbfObject& target = *found->second;
      if (p.isClass) {
        const auto* cls = std::get_if<NrbfClass>(&target);
        if (cls == nullptr) return Fail(where + " is declared a class but refers to an array");
        // The library id counts too, so two classes of the same name in different libraries do not
        // match.
        if (cls->name != p.className || cls->libraryId != p.libraryId) {
          return Fail(where + " is declared " + Quote(p.className) + " but refers to " + Quote(cls->name));
        }
      } else {
        const auto* array = std::get_if<NrbfArray>(&target);
        if (array == nullptr) return Fail(where + " is declared an array but refers to a class object");
        if (static_cast<uint8_t>(array->type()) != p.primitive) {
          return Fail(where + " refers to an array of another element type");
        }
      }
    }
    return true;
  }

  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
  // Set by Fail and meaningful only after a step has returned false.
  std::string error_;
  NrbfStream stream_;
  // All ids claimed so far, of libraries and objects alike; libraryIds_ holds just those of
  // libraries, so an object's id cannot pass for a library's.
  std::unordered_set<int32_t> ids_;
  std::unordered_set<int32_t> libraryIds_;
  std::vector<Promise> promises_;
};

// ---------------------------------------------------------------------------
// Expected layouts

const char* ShapeName(NrbfShape shape) {
  switch (shape) {
    case NrbfShape::Int32:
      return "int32";
    case NrbfShape::BooleanArray:
      return "bool array";
    case NrbfShape::Int32Array:
      return "int32 array";
    case NrbfShape::Object:
      return "class object";
  }
  return "?";
}

// Arrays qualify only by reference and with the right element type. For an object, inline or
// referenced, just its being a class is tested, not which one; ExpectNrbfClass on its id settles
// that.
bool HasShape(const NrbfStream& stream, const NrbfValue& value, NrbfShape shape) {
  switch (shape) {
    case NrbfShape::Int32:
      return value.kind == NrbfValue::Kind::Int32;
    case NrbfShape::BooleanArray:
    case NrbfShape::Int32Array: {
      if (value.kind != NrbfValue::Kind::Reference) return false;
      const NrbfArray* array = stream.FindArray(value.id);
      const auto want =
          shape == NrbfShape::BooleanArray ? NrbfPrimitiveType::Boolean : NrbfPrimitiveType::Int32;
      return array != nullptr && array->type() == want;
    }
    case NrbfShape::Object:
      return (value.kind == NrbfValue::Kind::Reference || value.kind == NrbfValue::Kind::Inline) &&
             stream.FindClass(value.id) != nullptr;
  }
  return false;
}

}  // namespace

// Gives a pointer into this object's own list, or null when no member has the name. Changing
// `members` can invalidate it.
const NrbfMember* NrbfClass::Find(std::string_view memberName) const {
  for (const auto& member : members) {
    if (member.name == memberName) return &member;
  }
  return nullptr;
}

std::size_t NrbfArray::size() const {
  return std::visit([](const auto& v) { return v.size(); }, values);
}

// Scans the list on each call, so a caller with many lookups may prefer an index of its own, as
// CheckStream builds.
const NrbfObject* NrbfStream::FindObject(int32_t id) const {
  for (const auto& object : objects) {
    if (IdOf(object) == id) return &object;
  }
  return nullptr;
}

const NrbfClass* NrbfStream::FindClass(int32_t id) const {
  const NrbfObject* object = FindObject(id);
  // Null covers two cases: no object has the id, or the one that has it is of the other kind.
  return object == nullptr ? nullptr : std::get_if<NrbfClass>(object);
}

const NrbfArray* NrbfStream::FindArray(int32_t id) const {
  const NrbfObject* object = FindObject(id);
  return object == nullptr ? nullptr : std::get_if<NrbfArray>(object);
}

NrbfResult<std::vector<uint8_t>> WriteNrbf(const NrbfStream& stream) {
  // Must stay ahead of the writer, whose lookups by id take for granted that each one succeeds.
  if (auto e = CheckStream(stream); !e.empty()) return NrbfError{e};
  return Writer(stream).Run();
}

NrbfResult<NrbfStream> ReadNrbf(std::span<const uint8_t> bytes) { return Reader(bytes).Run(); }

// Matches a class by name, member count, and the name and shape of each member in order. The
// returned pointer leads into the stream and is usable only as long as that lives.
NrbfResult<const NrbfClass*> ExpectNrbfClass(const NrbfStream& stream, int32_t id,
                                             std::string_view className,
                                             std::span<const NrbfMemberLayout> layout) {
  const NrbfClass* cls = stream.FindClass(id);
  if (cls == nullptr) return NrbfError{"no " + std::string(className) + " object"};
  if (cls->name != className) {
    return NrbfError{"class is " + Quote(cls->name) + ", expected " + Quote(className)};
  }
  // With equal counts the loop below can use one index for both lists.
  if (cls->members.size() != layout.size()) {
    return NrbfError{std::string(className) + " has " + std::to_string(cls->members.size()) +
                     " members, expected " + std::to_string(layout.size())};
  }
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const NrbfMember& member = cls->members[i];
    // Position matters: the right members in another order are refused, and the message names the
    // first one that differs.
    if (member.name != layout[i].name || !HasShape(stream, member.value, layout[i].shape)) {
      return NrbfError{std::string(className) + " member " + std::to_string(i) + " is " +
                       Quote(member.name) + ", expected " + Quote(layout[i].name) + " (" +
                       ShapeName(layout[i].shape) + ")"};
    }
  }
  return cls;
}

}  // namespace engine
