#include "data/TSprite.h"

TSprite::TSprite(const WString& path) { mPath.AssignWString(path); }

TSprite::TSprite(const TSprite& other)
    : mName(other.mName),
      mPosition(other.mPosition),
      mPath(other.mPath),
      mFlags(other.mFlags),
      mPause(other.mPause) {}

void TSprite::Assign(const TSprite& other) {
  if (this == &other) return;
  mPosition = other.mPosition;
  mPath.Assign(other.mPath);
  mFlags = other.mFlags;
  mPause = other.mPause;
  mName.Assign(other.mName);
}

void TSprite::Clear() {
  mPosition = TPoint(0, 0);
  mPath.Clear();
  mFlags = 0;
  mPause = -1;
  mName.Clear();
}

void TSprite::SetMirrored(bool mirrored) {
  if (mirrored) {
    mFlags = static_cast<uint8_t>(mFlags | kMirrored);
  } else {
    mFlags = static_cast<uint8_t>(mFlags & ~kMirrored);
  }
}

bool TSprite::Equals(const TSprite& other) const {
  return mPause == other.mPause && mPath.Equals(other.mPath) && mPosition == other.mPosition &&
         IsMirrored() == other.IsMirrored() && mName.Equals(other.mName);
}

bool TSprite::PathDiffers(const TSprite& other) const { return mPath.ToCanonicalPath() != other.mPath.ToCanonicalPath(); }

WString TSprite::ToText() const {
  WString path = mPath.ToWStringWithSlashes();
  WString escaped;
  escaped.reserve(path.size());
  for (char16_t c : path) {
    if (c == u'\'') escaped.push_back(u'\\');
    escaped.push_back(c);
  }
  return FormatWString(u"{path='%s',position={x=%d,y=%d},pause=%d}", escaped, mPosition.x, mPosition.y,
                       static_cast<int>(mPause));
}
