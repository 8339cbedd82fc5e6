// The particle-system Lua type: particleSystem:new reading a description
// table (the Lua text form of the particle writers) into a system, its
// emitter and its pictures (one picture, or an atlas packed from several),
// the property reader that __newindex shares, and the values' ownership.
//
// [SECTION] The property reader
// [SECTION] Pictures and the atlas
// [SECTION] Reading a description
// [SECTION] The type's functions
// [SECTION] Values
#include "lua/objects/LuaParticles.h"

#include <lua.hpp>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "lua/host/TArgValue.h"
#include "lua/objects/LuaGraphicsArgs.h"
#include "media/pictures/TPictureIO.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "render/TRectPacker.h"
#include "render/TRenderer.h"

namespace {

// Warm-up steps beyond this are not run (a huge count in a game file would
// hang the player); the description keeps its number.
constexpr int32_t kMaxWarmUpSteps = 10000;
// The atlas of several pictures starts at this side and doubles.
constexpr int kFirstAtlasSide = 128;

// Lists read from Lua, kept between calls so that no C++ object with a
// destructor lives in a frame Lua may unwind.
std::vector<float> g_numbers;
std::vector<std::string> g_paths;
std::string g_key;

TLuaParticlesValue* CheckParticles(lua_State* L, int index) {
  return static_cast<TLuaParticlesValue*>(luaL_checkudata(L, index, kParticlesTypeName));
}

bool Is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

void LogNoField(const char* key) { LOG_ERR(u"no field %s in particle system", MakeWideString(key)); }

// The numbers of a table: the length asked first, then elements 1, 2, ...
// up to the first nil; a non-number ends the list.
void ReadNumberList(lua_State* L, int index, std::vector<float>& out) {
  out.clear();
  const lua_Integer length = luaL_len(L, index);
  if (length > 0 && length < (lua_Integer(1) << 20)) out.reserve(size_t(length));
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_geti(L, index, i);
    const bool number = type == LUA_TNUMBER;
    if (number) out.push_back(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    if (!number) break;
  }
}

// The strings of a table, elements 1, 2, ... up to the first value that is
// not a string.
void ReadStringList(lua_State* L, int index, std::vector<std::string>& out) {
  out.clear();
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_geti(L, index, i);
    if (type != LUA_TSTRING) {
      lua_pop(L, 1);
      break;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    out.emplace_back(text, length);
    lua_pop(L, 1);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The property reader
// ---------------------------------------------------------------------------

// The member of the emitter under the key in a table of names and members;
// null for a key the table does not hold.
template <typename TValue>
struct TEmitterMember {
  const char* name;
  TValue Emitter::*member;
};

template <typename TValue, size_t N>
TValue* FindMember(const TEmitterMember<TValue> (&members)[N], Emitter& emitter, const char* key) {
  for (const TEmitterMember<TValue>& entry : members) {
    if (Is(key, entry.name)) return &(emitter.*entry.member);
  }
  return nullptr;
}

TParticleRangeCurve* RangeCurve(Emitter& emitter, const char* key) {
  static const TEmitterMember<TParticleRangeCurve> kRanges[] = {
      {"emissionDirection", &Emitter::m_emissionDirection}, {"visibility", &Emitter::m_visibility},
      {"velocity", &Emitter::m_velocity},                   {"weight", &Emitter::m_weight},
      {"life", &Emitter::m_life},                           {"size", &Emitter::m_size},
      {"rotation", &Emitter::m_rotation},                   {"angularVelocity", &Emitter::m_angularVelocity},
      {"motionRandomness", &Emitter::m_motionRandomness},   {"spin", &Emitter::m_spin},
  };
  return FindMember(kRanges, emitter, key);
}

TParticleCurve* SingleCurve(Emitter& emitter, const char* key) {
  static const TEmitterMember<TParticleCurve> kCurves[] = {
      {"velocityOverLife", &Emitter::m_velocityOverLife},
      {"angularVelocityOverLife", &Emitter::m_angularVelocityOverLife},
      {"motionRandomnessOverLife", &Emitter::m_motionRandomnessOverLife},
      {"sizeOverLife", &Emitter::m_sizeOverLife},
      {"spinOverLife", &Emitter::m_spinOverLife},
      {"weightOverLife", &Emitter::m_weightOverLife},
      {"numberOfEmitted", &Emitter::m_numberOfEmitted},
      {"visibilityOverLife", &Emitter::m_visibilityOverLife},
  };
  return FindMember(kCurves, emitter, key);
}

float* EmitterScalar(Emitter& emitter, const char* key) {
  static const TEmitterMember<float> kScalars[] = {
      {"length", &Emitter::m_length},   {"angle", &Emitter::m_angle},
      {"radius", &Emitter::m_radius},   {"innerRadius", &Emitter::m_innerRadius},
      {"sizeX", &Emitter::m_sizeX},     {"sizeY", &Emitter::m_sizeY},
      {"duration", &Emitter::m_duration}, {"directionToRotationOffset", &Emitter::m_directionToRotationOffset},
  };
  return FindMember(kScalars, emitter, key);
}

// A number's property of the system itself; false for any other key.
bool SetSystemNumber(TParticles& system, const char* key, double value) {
  if (Is(key, "imageChoice")) {
    system.m_pictureStepTime = value;
    system.m_randomPicture = false;
  } else if (Is(key, "creationRate")) {
    system.m_creationRate = SaturatingFloatToInt(value);
  } else if (Is(key, "maximum")) {
    system.m_maximum = SaturatingFloatToInt(value);
  } else if (Is(key, "warmup")) {
    system.m_warmup = SaturatingFloatToInt(value);
  } else {
    return false;
  }
  return true;
}

void SetNumber(TParticles& system, const char* key, double value) {
  if (SetSystemNumber(system, key, value)) return;
  Emitter* emitter = system.GetEmitter();
  if (emitter == nullptr) {
    LogNoField(key);
  } else if (float* scalar = EmitterScalar(*emitter, key)) {
    *scalar = static_cast<float>(value);
  } else if (Is(key, "loops")) {
    emitter->m_loops = SaturatingFloatToInt(value);
  } else {
    LogNoField(key);
  }
}

void SetString(TParticles& system, const char* key, const char* value) {
  if (Is(key, "imageChoice")) {
    system.m_randomPicture = true;
    system.m_pictureStepTime = 0;
  } else if (Is(key, "transferMode")) {
    system.m_additive = Is(value, "add");
  } else {
    LogNoField(key);
  }
}

// The list in g_numbers, by the key's kind of curve.
void SetList(Emitter& emitter, const char* key) {
  if (TParticleRangeCurve* range = RangeCurve(emitter, key)) {
    range->SetFromList(g_numbers);
  } else if (TParticleCurve* curve = SingleCurve(emitter, key)) {
    curve->SetFromList(g_numbers);
  } else if (Is(key, "colorOverLife")) {
    emitter.m_colorOverLife.SetFromList(g_numbers);
  } else if (Is(key, "center") && g_numbers.size() == 2) {
    emitter.m_centerX = g_numbers[0];
    emitter.m_centerY = g_numbers[1];
  } else {
    LogNoField(key);
  }
}

// The value at index under the key (a string the caller keeps alive).
void ReadProperty(lua_State* L, TParticles& system, const char* key, int index) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      if (system.GetEmitter() != nullptr && Is(key, "directionToRotation")) {
        system.GetEmitter()->m_directionToRotation = lua_toboolean(L, index) != 0;
      } else {
        LogNoField(key);
      }
      break;
    case LUA_TNUMBER:
      SetNumber(system, key, lua_tonumber(L, index));
      break;
    case LUA_TSTRING:
      SetString(system, key, lua_tostring(L, index));
      break;
    case LUA_TTABLE:
      // Without an emitter a curve has nowhere to go: silently ignored.
      if (system.GetEmitter() == nullptr) break;
      ReadNumberList(L, index, g_numbers);
      SetList(*system.GetEmitter(), key);
      break;
    default:
      break;
  }
}

// The key of the traversal entry below the value (at -2) as text, copied so
// that lua_next keeps its own key; null for a key that is no string or
// number.
const char* TraversalKey(lua_State* L) {
  const int type = lua_type(L, -2);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return nullptr;
  lua_pushvalue(L, -2);
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  g_key.assign(text, length);
  lua_pop(L, 1);
  return g_key.c_str();
}

// ---------------------------------------------------------------------------
// [SECTION] Pictures and the atlas
// ---------------------------------------------------------------------------

// The picture's engine path from script text: "corpath:" dropped.
WString PicturePath(const std::string& utf8) { return StripCorPathPrefix(Utf8StdStringToWString(utf8)); }

TParticleImage WholeImage(float aspect) {
  TParticleImage image;
  image.tu = 0;
  image.tv = 0;
  image.tw = 1;
  image.th = 1;
  image.unused0 = 0.5f;
  image.unused1 = 0.5f;
  image.anchorX = 0.5f;
  image.anchorY = 0.5f;
  image.widthDivisor = aspect;
  return image;
}

// Height / width; 1 for a picture of no width (it draws nothing).
float Aspect(int width, int height) { return width > 0 ? float(height) / float(width) : 1.0f; }

// One picture: the system's own picture, keeping its transparent borders.
void LoadSingleImage(TParticles& system, const std::string& path) {
  const WString wide = PicturePath(path);
  system.m_picturePaths.push_back(WStringToUtf8(wide));
  auto* picture = dynamic_cast<TPictureIO*>(system.GetAtlasPicture());
  int width = 0;
  int height = 0;
  if (picture != nullptr) {
    picture->SetKeepBorders(true);
    picture->LoadFile(MakeCanonicalPath(wide), TPictureLoadMode::kCachedTexture);
    width = picture->GetWidth();
    height = picture->GetHeight();
  }
  system.m_images.push_back(WholeImage(Aspect(width, height)));
}

struct TAtlasPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, premultiplied as textures are
};

bool DecodeAtlasPicture(const WString& path, TAtlasPicture& out) {
  TPictureIO picture;
  if (!picture.LoadFile(MakeCanonicalPath(path), TPictureLoadMode::kDecodeOnly) || picture.GetPixels() == nullptr) {
    return false;
  }
  out.width = picture.GetPixelWidth();
  out.height = picture.GetPixelHeight();
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  uint8_t* to = out.rgba.data();
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* from = picture.GetRow(y);
    for (int x = 0; x < out.width; ++x, to += 4) {
      to[3] = 255;
      from = picture.ReadPixel(from, to[0], to[1], to[2], to[3]);
    }
  }
  return true;
}

// Every picture, enlarged by one pixel each way, packed in order (lowest
// place first); false when one does not fit into side x side.
bool PackAtlas(const std::vector<TAtlasPicture>& pictures, int side, std::vector<TRect>* places) {
  TRectPacker packer;
  packer.Init(side, side, false);
  for (const TAtlasPicture& picture : pictures) {
    int bestY = 0;
    int bestX = 0;
    const TRect place = packer.FindPosition(picture.width + 1, picture.height + 1, bestY, bestX);
    if (place.width == 0) return false;
    packer.PlaceRect(place);
    if (places != nullptr) places->push_back(place);
  }
  return true;
}

// Several (or no) pictures: decoded, packed into one square texture of the
// device that becomes the system's texture, one record each.
void LoadAtlas(TParticles& system, const std::vector<std::string>& paths) {
  std::vector<TAtlasPicture> pictures;
  for (const std::string& path : paths) {
    const WString wide = PicturePath(path);
    system.m_picturePaths.push_back(WStringToUtf8(wide));
    TAtlasPicture picture;
    if (DecodeAtlasPicture(wide, picture)) pictures.push_back(std::move(picture));
  }
  const int maxSide = g_renderer != nullptr ? g_renderer->GetMaxTextureSize() : TRenderer::kInitialMaxTextureSize;
  int side = kFirstAtlasSide;
  while (!PackAtlas(pictures, side, nullptr)) {
    if (side > maxSide / 2) {
      LOG_ERR(u"The particle pictures do not fit into a texture of %dx%d", maxSide, maxSide);
      return;
    }
    side *= 2;
  }
  if (gGraphicsSubSystem == nullptr) return;
  const bool nearest = g_renderer != nullptr && g_renderer->IsNearestNeighbor();
  TTexture* texture = gGraphicsSubSystem->CreateTexture();
  texture->Create(nearest ? TTextureFlags::NearestMin | TTextureFlags::NearestMag : TTextureFlags::None, 4, side,
                  side);
  system.SetCustomTexture(texture);
  std::vector<TRect> places;
  PackAtlas(pictures, side, &places);
  const float s = float(side);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const TAtlasPicture& picture = pictures[i];
    const TRect& place = places[i];
    texture->Upload(place.x, place.y, picture.width, picture.height, picture.rgba.data());
    TParticleImage image = WholeImage(Aspect(picture.width, picture.height));
    image.tu = float(place.x) / s;
    image.tv = float(place.y) / s;
    image.tw = float(picture.width) / s;
    image.th = float(picture.height) / s;
    system.m_images.push_back(image);
  }
}

void LoadImages(TParticles& system) {
  if (g_paths.size() == 1) {
    LoadSingleImage(system, g_paths.front());
  } else {
    LoadAtlas(system, g_paths);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Reading a description
// ---------------------------------------------------------------------------

// Without a picture the mode is still kept (the text form writes it back).
Emitter* MakeImageEmitter(const char* path, bool alphaMode) {
  auto* emitter = static_cast<ImageEmitter*>(CreateEmitter("image"));
  const int32_t mode = alphaMode ? kImageEmitterAlpha : kImageEmitterColor;
  if (path != nullptr) {
    emitter->LoadImage(WStringToUtf8(PicturePath(path)), mode);
  } else {
    emitter->m_mode = mode;
  }
  return emitter;
}

// The emitter table at index: its type makes the emitter (an absent or
// non-text type makes none), then every other entry is a property.
void ReadEmitter(lua_State* L, TParticles& system, int index) {
  static const char* const kKinds[] = {"line", "basic", "circle", "square", "box", "point", "image"};
  lua_getfield(L, index, "emitterType");
  const char* kind = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  bool known = false;
  for (const char* name : kKinds) known = known || (kind != nullptr && Is(kind, name));
  if (!known) {
    LOG_ERR(u"no emittertype %s", u"emitter");
  } else if (Is(kind, "image")) {
    lua_getfield(L, index, "image");
    lua_getfield(L, index, "imageType");
    const char* path = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
    const bool alphaMode = lua_type(L, -1) == LUA_TSTRING && Is(lua_tostring(L, -1), "alpha");
    system.SetEmitter(MakeImageEmitter(path, alphaMode));
    lua_pop(L, 2);
  } else {
    system.SetEmitter(CreateEmitter(kind));
  }
  lua_pop(L, 1);

  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    const char* key = TraversalKey(L);
    if (key != nullptr && !Is(key, "emitterType") && !Is(key, "image") && !Is(key, "imageType")) {
      ReadProperty(L, system, key, lua_gettop(L));
    }
    lua_pop(L, 1);
  }
}

// "imageCenter": each table entry in order is the next record's centre
// when it holds exactly two numbers.
void ReadImageCentres(lua_State* L, TParticles& system, int description) {
  lua_getfield(L, description, "imageCenter");
  if (lua_istable(L, -1)) {
    const int centres = lua_gettop(L);
    size_t record = 0;
    lua_pushnil(L);
    while (lua_next(L, centres) != 0) {
      if (lua_istable(L, -1)) {
        ReadNumberList(L, lua_gettop(L), g_numbers);
        if (record < system.m_images.size() && g_numbers.size() == 2) {
          system.m_images[record].anchorX = g_numbers[0];
          system.m_images[record].anchorY = g_numbers[1];
        }
        ++record;
      }
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
}

void ReadDescription(lua_State* L, TParticles& system, int description) {
  lua_pushnil(L);
  while (lua_next(L, description) != 0) {
    const int value = lua_gettop(L);
    const char* key = TraversalKey(L);
    if (key != nullptr) {
      const int type = lua_type(L, value);
      if (type == LUA_TNUMBER || type == LUA_TSTRING) {
        ReadProperty(L, system, key, value);
      } else if (type == LUA_TTABLE && Is(key, "emitter")) {
        ReadEmitter(L, system, value);
      } else if (type == LUA_TTABLE && Is(key, "images")) {
        ReadStringList(L, value, g_paths);
        LoadImages(system);
        g_paths.clear();
        ReadImageCentres(L, system, description);
      }
    }
    lua_settop(L, value - 1);
  }
}

void WarmUp(TParticles& system) {
  int32_t steps = system.m_warmup;
  if (steps > kMaxWarmUpSteps) {
    LOG_WARN(u"Particle warm-up of %d steps cut to %d", steps, kMaxWarmUpSteps);
    steps = kMaxWarmUpSteps;
  }
  system.WarmUp(steps);
}

// ---------------------------------------------------------------------------
// [SECTION] The type's functions
// ---------------------------------------------------------------------------

// particleSystem:new(description). The value owns the system from the
// start, so a Lua error while the description is read leaves nothing behind.
int ParticlesNew(lua_State* L) {
  const bool describe = lua_istable(L, 1) && lua_istable(L, 2);
  TLuaParticlesValue* value = PushParticlesValue(L, nullptr, TParticlesOwnership::Owned);
  value->particles = new TParticles();
  const int result = lua_gettop(L);
  if (describe) {
    ReadDescription(L, *value->particles, 2);
    if (value->particles != nullptr) WarmUp(*value->particles);
  }
  lua_settop(L, result);
  return 1;
}

int ParticlesUpdate(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  if (value->particles != nullptr) value->particles->Update();
  return 0;
}

int ParticlesDraw(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  const float alpha = OptFloatArg(L, 2, 1.0f);
  if (value->particles != nullptr) value->particles->Draw(TMatrix3(), alpha);
  return 0;
}

int ParticlesUpdateDraw(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  const float alpha = OptFloatArg(L, 2, 1.0f);
  if (value->particles == nullptr) return 0;
  value->particles->Update();
  value->particles->Draw(TMatrix3(), alpha);
  return 0;
}

int ParticlesNewIndex(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  const char* key = luaL_checklstring(L, 2, nullptr);
  if (value->particles != nullptr) ReadProperty(L, *value->particles, key, 3);
  return 0;
}

int ParticlesGc(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  if (value->ownership == TParticlesOwnership::Owned) delete value->particles;
  value->particles = nullptr;
  return 0;
}

int ParticlesIndex(lua_State* L);

const luaL_Reg kParticleFunctions[] = {
    {"new", ParticlesNew},           {"draw", ParticlesDraw},         {"update", ParticlesUpdate},
    {"updateDraw", ParticlesUpdateDraw}, {"__index", ParticlesIndex}, {"__newindex", ParticlesNewIndex},
    {"__gc", ParticlesGc},           {nullptr, nullptr},
};

int ParticlesIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 2);
  for (const luaL_Reg* entry = kParticleFunctions; entry->name != nullptr; ++entry) {
    if (Is(entry->name, key)) {
      lua_pushcfunction(L, entry->func);
      return 1;
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Values
// ---------------------------------------------------------------------------

void RegisterParticleLuaType(lua_State* L) {
  luaL_newmetatable(L, kParticlesTypeName);
  luaL_setfuncs(L, kParticleFunctions, 0);
  lua_newtable(L);
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "particleSystem");
  lua_pop(L, 1);
}

TLuaParticlesValue* PushParticlesValue(lua_State* L, TParticles* particles, TParticlesOwnership ownership) {
  auto* value = static_cast<TLuaParticlesValue*>(lua_newuserdatauv(L, sizeof(TLuaParticlesValue), 1));
  new (value) TLuaParticlesValue();
  luaL_setmetatable(L, kParticlesTypeName);
  value->particles = particles;
  value->ownership = ownership;
  return value;
}

TParticles* TakeLuaParticleSystem(lua_State* L, int index) {
  if (L == nullptr) return nullptr;
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, index, kParticlesTypeName));
  if (value == nullptr || value->ownership != TParticlesOwnership::Owned) return nullptr;
  TParticles* particles = value->particles;
  value->particles = nullptr;
  return particles;
}

void ForgetLuaParticleSystem(lua_State* L, int index) {
  if (L == nullptr) return;
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, index, kParticlesTypeName));
  if (value != nullptr) value->particles = nullptr;
}
