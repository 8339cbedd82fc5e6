// The dense components: those the frame update and the drawing read for
// every entity (the lookups per component type of the demo's end-to-end
// runs chose them). Their storages keep values by id (TDenseComponent,
// entity/TSparseSet.h). The list sits beneath TEntityRegistry.h, so every
// storage of these types is the same dense one wherever it is used.
#pragma once

#include <cstdint>

#include "entity/TSparseSet.h"

struct EParent;
struct EEvents;
struct EActive;
struct ERenderable;
struct RObjBehRender;
struct RLightmapAffected;
struct RTransform;
struct RTransforms;
struct RScrollFactor;
struct RColor;
struct RAnimation;
struct RAnimations;
struct RMovie;
struct RParticles;
struct RText;
class TCorvantineObject;
class TShader;
class TextScrollPane;

// The order, the hierarchy and the drawing walk.
template <> struct TDenseComponent<EParent> : TDenseBit<0> {};
template <> struct TDenseComponent<ERenderable> : TDenseBit<1> {};
template <> struct TDenseComponent<EActive> : TDenseBit<2> {};
template <> struct TDenseComponent<RTransform> : TDenseBit<3> {};
template <> struct TDenseComponent<RTransforms> : TDenseBit<4> {};
template <> struct TDenseComponent<RScrollFactor> : TDenseBit<5> {};
// The broadcasts of every frame.
template <> struct TDenseComponent<EEvents> : TDenseBit<6> {};
// What the drawing asks of every entity it draws.
template <> struct TDenseComponent<TCorvantineObject*> : TDenseBit<7> {};
template <> struct TDenseComponent<TShader*> : TDenseBit<8> {};
template <> struct TDenseComponent<RObjBehRender> : TDenseBit<9> {};
template <> struct TDenseComponent<RColor> : TDenseBit<10> {};
template <> struct TDenseComponent<RLightmapAffected> : TDenseBit<11> {};
template <> struct TDenseComponent<RAnimation> : TDenseBit<12> {};
template <> struct TDenseComponent<RAnimations> : TDenseBit<13> {};
template <> struct TDenseComponent<RText> : TDenseBit<14> {};
template <> struct TDenseComponent<RParticles> : TDenseBit<15> {};
template <> struct TDenseComponent<RMovie> : TDenseBit<16> {};
template <> struct TDenseComponent<TextScrollPane*> : TDenseBit<17> {};

namespace entity_detail {
template <class... T>
constexpr bool DistinctDenseBits() {
  uint64_t seen = 0;
  bool distinct = true;
  ((distinct = distinct && (seen & TDenseComponent<T>::kMask) == 0, seen |= TDenseComponent<T>::kMask), ...);
  return distinct;
}
}  // namespace entity_detail
static_assert(entity_detail::DistinctDenseBits<EParent, ERenderable, EActive, RTransform, RTransforms, RScrollFactor,
                                               EEvents, TCorvantineObject*, TShader*, RObjBehRender, RColor,
                                               RLightmapAffected, RAnimation, RAnimations, RText, RParticles, RMovie,
                                               TextScrollPane*>(),
              "each dense component has a bit of its own");
