/*
 * Builds the primitive shapes, checks triangle indices and keeps track of drawn meshes whose
 * bounds start to change. The shape builders append to whatever the mesh already holds, so
 * CreatePrimitive can stack several on one mesh before it works out the bounds once.
 * RecalculateBounds and assignment both end in NoteChange, which raises the version and, on the
 * first change after drawing, adds the serial to a process-wide list. Readers poll that list
 * through BeganChanging, each keeping its own position in it.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <mutex>
#include <vector>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

constexpr float kPi = Mathf::PI;

// Corners must run clockwise seen from the side `n` points to. Each quad gets four vertices of its
// own, so adjoining faces keep flat normals. With 4 vertices already present the triangles are 4,
// 5, 6 and 4, 6, 7.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  const int base = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Cube(Mesh& m) {
  const float h = 0.5f;
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
}

// `cells` must be positive, as u and v divide by it. Ten cells give 11 x 11 = 121 vertices and 200
// triangles.
void Grid(Mesh& m, int cells, float size) {
  const int side = cells + 1;
  for (int z = 0; z < side; ++z) {
    for (int x = 0; x < side; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(cells);
      const float v = static_cast<float>(z) / static_cast<float>(cells);
      m.vertices.emplace_back((u - 0.5f) * size, 0.0f, (v - 0.5f) * size);
      m.normals.push_back(Vector3::up());
      m.uv.emplace_back(u, v);
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const int i = z * side + x;
      m.triangles.insert(m.triangles.end(), {i, i + side, i + side + 1, i, i + side + 1, i + 1});
    }
  }
}

// Rings of vertices around y; each ring's radius and height come from `profile`.
template <class Profile>
void Lathe(Mesh& m, int segments, int rings, Profile profile) {
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    float radius = 0.0f;
    float y = 0.0f;
    Vector3 normalHint;
    profile(t, radius, y, normalHint);
    // The last column repeats the first one's position with u = 1 instead of 0; sharing them would
    // run the whole texture backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a);
      const float sn = std::sin(a);
      m.vertices.emplace_back(radius * c, y, radius * sn);
      m.normals.push_back(Vector3(normalHint.x * c, normalHint.y, normalHint.x * sn).normalized());
      m.uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments), t);
    }
  }
  const int side = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int i = r * side + s;
      // Clockwise from outside only while the profile's y rises with t.
      m.triangles.insert(m.triangles.end(), {i, i + side, i + side + 1, i, i + side + 1, i + 1});
    }
  }
}

void Sphere(Mesh& m, float radius, float yOffset, float from, float to, int rings) {
  Lathe(m, 24, rings, [&](float t, float& r, float& y, Vector3& n) {
    const float phi = kPi * (from + (to - from) * t) - kPi * 0.5f;  // -90..90 degrees
    r = radius * std::cos(phi);
    // The equator (phi exactly 0) counts as upper. So the last ring of a capsule's lower half
    // lands at y = 0.5 while the ring before it is near -0.6, and the strip between them forms the
    // side wall.
    y = radius * std::sin(phi) + (phi < 0.0f ? -yOffset : yOffset);
    n = Vector3(std::cos(phi), std::sin(phi), 0.0f);
  });
}

void Cylinder(Mesh& m) {
  Lathe(m, 24, 1, [](float t, float& r, float& y, Vector3& n) {
    r = 0.5f;
    y = t * 2.0f - 1.0f;
    n = Vector3(1, 0, 0);
  });
  // Caps as fans.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? -1.0f : 1.0f;
    const Vector3 n = cap == 0 ? Vector3::down() : Vector3::up();
    // The caps need their own rim vertices, because their normals point along y and not outwards
    // like the wall's.
    const int center = static_cast<int>(m.vertices.size());
    m.vertices.emplace_back(0.0f, y, 0.0f);
    m.normals.push_back(n);
    m.uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= 24; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / 24.0f;
      m.vertices.emplace_back(0.5f * std::cos(a), y, 0.5f * std::sin(a));
      m.normals.push_back(n);
      m.uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < 24; ++s) {
      // The rim runs the same way round for both caps, so the top one swaps two indices to face
      // up.
      if (cap == 0) {
        m.triangles.insert(m.triangles.end(), {center, center + 1 + s, center + 2 + s});
      } else {
        m.triangles.insert(m.triangles.end(), {center, center + 2 + s, center + 1 + s});
      }
    }
  }
}

// Shared by every engine of the process (tests run several): a mesh can outlive any one.
std::mutex changingMutex;
// Only appended to, so a position kept by a reader stays valid. A mesh enters at most once, since
// `changing` is never cleared.
std::vector<uint64_t> changingSerials;
std::atomic<size_t> changingSize{0};  // read without the lock: most frames nothing began

}  // namespace

uint64_t Mesh::DrawnState::NextSerial() {
  // Starts at 1, which leaves 0 free to mean no mesh. Relaxed order is enough: the numbers need
  // only be unique.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Appends to `serials` without clearing it; pass the result back as the next `from`. With 5
// entries, from = 3 adds the last two and returns 5. A `from` past the end, such as SIZE_MAX, adds
// nothing and just fetches the count.
size_t Mesh::BeganChanging(size_t from, std::vector<uint64_t>& serials) {
  if (const size_t size = changingSize.load(std::memory_order_acquire); from == size) return size;
  const std::lock_guard<std::mutex> lock(changingMutex);
  for (size_t i = from; i < changingSerials.size(); ++i) serials.push_back(changingSerials[i]);
  return changingSerials.size();
}

void Mesh::DrawnState::NoteChange() {
  ++version;
  // The version rises even for undrawn meshes, but the list takes a mesh only once; later changes
  // are found by comparing versions.
  if (!drawn || changing) return;
  changing = true;
  const std::lock_guard<std::mutex> lock(changingMutex);
  changingSerials.push_back(serial);
  changingSize.store(changingSerials.size(), std::memory_order_release);
}

void Mesh::RecalculateBounds() {
  drawn_.NoteChange();
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts at the first vertex, not the origin, which would otherwise be included in the box of a
  // mesh lying away from it.
  Bounds b(vertices[0], Vector3());
  for (const Vector3& v : vertices) b.Encapsulate(v);
  bounds_ = b;
}

bool Mesh::Validate() const {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh '" + name + "': triangle index count is not a multiple of 3");
    return false;
  }
  for (int i : triangles) {
    // The negative test comes first, as the cast would turn -1 into a huge index.
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Error("Mesh '" + name + "': triangle index " + std::to_string(i) + " out of range");
      return false;
    }
  }
  return true;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  auto m = std::make_shared<Mesh>();
  switch (type) {
    case PrimitiveType::Cube: m->name = "Cube"; Cube(*m); break;
    case PrimitiveType::Sphere: m->name = "Sphere"; Sphere(*m, 0.5f, 0.0f, 0.0f, 1.0f, 16); break;
    case PrimitiveType::Capsule:
      m->name = "Capsule";
      Sphere(*m, 0.5f, 0.5f, 0.0f, 0.5f, 8);
      Sphere(*m, 0.5f, 0.5f, 0.5f, 1.0f, 8);
      break;
    case PrimitiveType::Cylinder: m->name = "Cylinder"; Cylinder(*m); break;
    case PrimitiveType::Plane: m->name = "Plane"; Grid(*m, 10, 10.0f); break;
    case PrimitiveType::Quad:
      m->name = "Quad";
      AddQuad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
      break;
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace engine
