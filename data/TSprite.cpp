// TSprite: copies, equality, the mirror flag and the text form of a
// picture reference.
#include "data/TSprite.h"

// Copies, resets, compares and prints a sprite member by member, so a new member needs its own
// line in the copy constructor, Assign and Clear, and in Equals if it counts for equality.
TSprite::TSprite(const WString& path) { m_path.AssignWString(path); }

TSprite::TSprite(const TSprite& other)
    : m_name(other.m_name),
      m_position(other.m_position),
      m_path(other.m_path),
      m_flags(other.m_flags),
      m_pause(other.m_pause) {}

void TSprite::Assign(const TSprite& other) {
  if (this == &other) return;
  m_position = other.m_position;
  m_path.Assign(other.m_path);
  m_flags = other.m_flags;
  m_pause = other.m_pause;
  m_name.Assign(other.m_name);
}

void TSprite::Clear() {
  m_position = TPoint(0, 0);
  m_path.Clear();
  m_flags = 0;
  m_pause = -1;
  m_name.Clear();
}

void TSprite::SetMirrored(bool mirrored) {
  if (mirrored) {
    m_flags = static_cast<uint8_t>(m_flags | kMirrored);
  } else {
    // Clears bit 1 alone: flags 7 become 5. The cast is needed because the operators work on int.
    m_flags = static_cast<uint8_t>(m_flags & ~kMirrored);
  }
}

bool TSprite::Equals(const TSprite& other) const {
  return m_pause == other.m_pause && m_path.Equals(other.m_path) && m_position == other.m_position &&
         IsMirrored() == other.IsMirrored() && m_name.Equals(other.m_name);
}

bool TSprite::PathDiffers(const TSprite& other) const {
  return m_path.ToCanonicalPath() != other.m_path.ToCanonicalPath();
}

WString TSprite::ToText() const {
  WString path = m_path.ToWStringWithSlashes();
  WString escaped;
  escaped.reserve(path.size());
  // The slashes are already converted here; doing that after the loop would also turn the escaping
  // backslashes into slashes. A path it's becomes it\'s.
  for (char16_t c : path) {
    if (c == u'\'') escaped.push_back(u'\\');
    escaped.push_back(c);
  }
  return FormatWString(u"{path='%s',position={x=%d,y=%d},pause=%d}", escaped, m_position.x, m_position.y,
                       static_cast<int>(m_pause));
}
