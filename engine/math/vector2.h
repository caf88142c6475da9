#pragma once
// 2D vector: UI positions, texture coordinates and flat gameplay (x right, y up).

#include <string>

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x0, float y0) : x(x0), y(y0) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  /// A bad index is clamped into [0, 1] so it never reads outside the vector.
  float& operator[](int i) { return i <= 0 ? x : y; }
  float operator[](int i) const { return i <= 0 ? x : y; }
  /// Returns 0 for an index other than 0 or 1.
  float Get(int i) const { return i == 0 ? x : (i == 1 ? y : 0.0f); }
  void Set(float x0, float y0) {
    x = x0;
    y = y0;
  }

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  /// Vectors shorter than 1e-5 (and non-finite ones) give exactly zero, never NaN.
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }
  /// "(x, y)" with the given number of decimals (0..9).
  std::string ToString(int decimals = 2) const;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  /// Unsigned angle in degrees; 0 when either vector is shorter than 1e-5.
  static float Angle(Vector2 from, Vector2 to);
  /// Positive when turning from `from` to `to` is counter-clockwise (right to up is +90).
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b);
  static Vector2 Max(Vector2 a, Vector2 b);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  /// Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  /// inNormal is expected to be unit length.
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
  /// See Mathf::SmoothDamp; the speed limit applies to the vector's length.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
/// Approximate: equal when the squared distance is below 1e-10 (about 1e-5 apart), so
/// values that went through different float paths still compare equal.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

}  // namespace engine
