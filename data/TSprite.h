// A picture reference held as a value: path, drawing position, pause (as a
// frame of an animation), a mirror flag and, once a picture is loaded, its
// pixel size. It is the stored form of sprite fields and of sprite-list
// elements, and the base of the renderer's picture classes, which add pixels
// and textures. Width and height belong to the loaded picture only: no
// operation here copies, compares, clears or stores them.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "base/WString.h"
#include "files/TUtf8Buffer.h"

struct TSpriteStorage;

class TSprite {
 public:
  static constexpr uint8_t kMirrored = 2;

  TSprite() = default;
  // TSpriteFromPath.
  explicit TSprite(const WString& path);
  // TSpriteCopy: everything but the size, which starts at 0 by 0.
  TSprite(const TSprite& other);
  TSprite& operator=(const TSprite& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  virtual ~TSprite() = default;

  // Position, path, flags, pause and name become other's; the size stays.
  virtual void Assign(const TSprite& other);
  // Position (0, 0), no path, no flags, pause -1, no name; the size stays.
  void Clear();

  WString GetPath() const { return m_path.ToCanonicalPath(); }
  const TUtf8Buffer& GetPathBuffer() const { return m_path; }
  TUtf8Buffer& GetPathBuffer() { return m_path; }
  void SetPath(const TUtf8Buffer& path) { m_path.Assign(path); }
  WString GetName() const { return m_name.ToWString(); }
  const TUtf8Buffer& GetNameBuffer() const { return m_name; }
  TUtf8Buffer& GetNameBuffer() { return m_name; }
  void SetName(const TUtf8Buffer& name) { m_name.Assign(name); }
  TPoint GetPosition() const { return m_position; }
  void SetPosition(const TPoint& position) { m_position = position; }
  int GetPause() const { return m_pause; }
  void SetPause(int pause) { m_pause = static_cast<int16_t>(static_cast<uint16_t>(pause)); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  void SetSize(int width, int height) {
    m_width = width;
    m_height = height;
  }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  bool IsMirrored() const { return (m_flags & kMirrored) != 0; }
  void SetMirrored(bool mirrored);
  bool IsEmpty() const { return !m_path.IsSet(); }

  // Pause, path bytes, position, mirror bit and name; not the size or the
  // other flag bits.
  bool Equals(const TSprite& other) const;
  bool operator==(const TSprite& other) const { return Equals(other); }
  // The two paths after canonicalisation, compared unit by unit.
  bool PathDiffers(const TSprite& other) const;
  // {path='%s',position={x=%d,y=%d},pause=%d}, slashes forward, apostrophes escaped.
  WString ToText() const;

  // The Lua table form {path, position = {x, y}, pause} on the engine's Lua
  // state (rules in data/LuaValues.h). Reading needs "path"; "position" is
  // used when it is a table (else (0, 0)), "pause" when it is a number (else
  // -1); the sprite changes only on success. Pushing turns backslashes in the
  // path into slashes.
  bool ReadFromLua(int index);
  bool PushToLua() const;

 private:
  friend struct TSpriteStorage;

  TUtf8Buffer m_name;
  int m_width = 0;
  int m_height = 0;
  TPoint m_position;
  TUtf8Buffer m_path;
  uint8_t m_flags = 0;
  int16_t m_pause = -1;
};

static_assert(sizeof(TSprite) == 64, "a sprite is 64 bytes in field storage");
