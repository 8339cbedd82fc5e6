// The engine's picture: a sprite value (path, position, size) that loading
// fills with pixels and a texture. Loading and drawing come with the picture
// layer; the scene runtime reads only the sprite part.
#pragma once

#include "data/TSprite.h"

class TPictureIO : public TSprite {};
