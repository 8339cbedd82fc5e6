// The entity drawing: the walk over the sorted EParent storage and each
// entity's layers, and the highlight animations.

#include "scene/EntityDrawing.h"

#include <algorithm>
#include <cmath>

#include "data/TCorvantineObject.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "lua/host/LuaReferences.h"
#include "lua/host/LuaRun.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "runtime/TButton.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TGText.h"
#include "scene/ShaderCallback.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"
#include "sound/movie/TMoviePlayer.h"
#include "ui/widgets/TextScrollPane.h"

namespace F = SchemaId;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kNoDirection = -1;

// Gives null both when the entity has no T* component and when the component holds a null pointer,
// so callers need a single test.
template <class T>
T* Pointer(TEntityRegistry& registry, uint32_t entity) {
  T* const* pointer = registry.TryGet<T*>(entity);
  return pointer != nullptr ? *pointer : nullptr;
}

// A channel of 0..1 times 255 times the brightness, truncated and kept in
// 0..255 (a brightness above 1 would carry into the next channel).
uint32_t Channel(float value, float brightness) {
  const float scaled = value * 255.0f * brightness;
  // The negated comparison also sends NaN to 0, which a plain "scaled <= 0" would let through to
  // the integer cast. Examples: 0.5 at brightness 1 is 127.5 and gives 127; 0.8 at brightness 1.5
  // is 306 and gives 255.
  if (!(scaled > 0.0f)) return 0;
  return static_cast<uint32_t>(std::min(scaled, 255.0f));
}

void CallRenderOfBehaviours(const std::vector<TScriptRef>& list, int slot) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // A behaviour may attach or remove behaviours: walk a copy.
  const std::vector<TScriptRef> behaviours = list;
  for (const TScriptRef& behaviour : behaviours) RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, slot, 0.0f); });
}

// The behaviours of the object, button or interface the entity stands for.
void RenderBehaviours(TEntityRegistry& registry, uint32_t entity) {
  // The first pointer found decides: an entity with a TObject does not go on to the button or
  // interface test. Objects take a different slot constant from buttons and interfaces, so the
  // slots must not be swapped.
  if (TObject* object = Pointer<TObject>(registry, entity)) {
    CallRenderOfBehaviours(object->GetBehaviours(), kObjectBehaviourRender);
  } else if (TButton* button = Pointer<TButton>(registry, entity)) {
    CallRenderOfBehaviours(button->GetBehaviours(), kBehaviourRender);
  } else if (TGInterface* interfaceObject = Pointer<TGInterface>(registry, entity)) {
    CallRenderOfBehaviours(interfaceObject->GetBehaviours(), kBehaviourRender);
  }
}

int DrawDirection(TEntityRegistry& registry, uint32_t entity, const TCorObjRef& data) {
  if (data.IsEmpty()) return 0;
  switch (data.GetKey().tableIndex) {
    case SchemaTable::Characters: {
      const TGCharacter* character = Pointer<TGCharacter>(registry, entity);
      // The direction of the running character wins over the data field, which serves only when
      // the entity has data but no TGCharacter.
      return character != nullptr ? character->GetDrawDirection() : data.GetInt(F::CharacterDirection);
    }
    case SchemaTable::Objects:
      return data.GetInt(F::ObjectDirection);
    default:
      return 0;
  }
}

// An ended (or failed) movie: its completion callbacks run once, then the
// movie goes, unless a callback replaced or removed it already.
void FinishMovie(TEntityRegistry& registry, uint32_t entity, TMoviePlayer* player) {
  // Both callbacks are taken out of the player before either runs. If a callback removes the
  // RMovie, DestroyMovie finds the fields already cleared and does not release the same Lua
  // reference a second time.
  TScriptRef nemraCallback = std::move(player->m_nemraCallback);
  const int luaCallback = player->m_luaCallbackRef;
  player->m_nemraCallback.Reset();
  player->m_luaCallbackRef = -1;
  if (nemraCallback) {
    TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
    RunInNemraFailureGuard([&] { hooks.InvokeCallable(nemraCallback); });
  }
  // The reference is freed only after the run, since the registry entry has to exist while the
  // function is looked up.
  if (luaCallback != -1) RunLuaReference(luaCallback, 0);
  nemraCallback.Reset();
  FreeLuaRegistryRef(luaCallback);
  // Looked up again because the callbacks may have changed the component. From here on the player
  // serves only as an address to compare, as it may be gone already. Removing the RMovie runs
  // DestroyMovie, which closes and deletes the player.
  const RMovie* movie = registry.TryGet<RMovie>(entity);
  if (movie != nullptr && movie->player == player) registry.Remove<RMovie>(entity);
}

void DrawOne(TEntityRegistry& registry, uint32_t entity, bool isRoot, float brightness, TGScene* scene) {
  TCorvantineObject* dataObject = Pointer<TCorvantineObject>(registry, entity);
  const TCorObjRef data = dataObject != nullptr ? TCorObjRef(dataObject) : TCorObjRef();
  TShader* shader = Pointer<TShader>(registry, entity);
  // This comes before the EActive test, so a renderable entity that is inactive still gets its
  // shader callback.
  if (shader != nullptr) ShaderCallback(shader, data);
  if (!registry.Has<EActive>(entity)) return;
  // Behaviours run before the colour, transform and picture components are read, so what they
  // change there shows in this same draw.
  if (registry.Has<RObjBehRender>(entity)) RenderBehaviours(registry, entity);

  RColor rgba;
  if (const RColor* own = registry.TryGet<RColor>(entity)) rgba = *own;
  // Red is the lowest byte, then green, then blue; alpha travels separately as a float. Red 1,
  // green 0.5 and blue 0 at brightness 1 give 0x007FFF.
  uint32_t colour = Channel(rgba.red, brightness) | (Channel(rgba.green, brightness) << 8) |
                    (Channel(rgba.blue, brightness) << 16);
  const float alpha = rgba.alpha;
  const int direction = DrawDirection(registry, entity, data);
  // The light map's colour replaces the one computed above, brightness included; only alpha is
  // kept.
  if (registry.Has<RLightmapAffected>(entity)) {
    const bool character = !data.IsEmpty() && data.GetKey().tableIndex == SchemaTable::Characters;
    // A character's tint with a zero top byte, such as 0x00FF8040, is used directly as the colour.
    // Other entities get all ones here, so their top byte is not zero and they go on to the light
    // map.
    const uint32_t tint = character ? static_cast<uint32_t>(data.GetInt(F::CharacterTint)) : 0xFFFFFFFFu;
    if ((tint >> 24) == 0) {
      colour = tint;
    } else if (scene != nullptr) {
      const EWalkPosition* walk = registry.TryGet<EWalkPosition>(entity);
      colour = scene->GetLightColor(data, walk != nullptr ? walk->position : TPoint());
    }
    // Without a scene there is no light map to ask: the colour stays.
  }
  // A copy, not a pointer into the storage: the matrix stays valid through the draw calls below
  // even if the storage changes.
  RTransform transform;
  if (const RTransform* own = registry.TryGet<RTransform>(entity)) transform = *own;
  const TMatrix3& matrix = transform.matrix;

  // The sprite is the fallback, used also when an animation is set but has nothing drawable at the
  // moment.
  const RAnimation* animation = registry.TryGet<RAnimation>(entity);
  if (animation != nullptr && animation->animation != nullptr && animation->animation->HasDrawable()) {
    animation->animation->Draw(matrix, alpha, colour, direction, shader);
  } else if (const RSprite* sprite = registry.TryGet<RSprite>(entity); sprite != nullptr && sprite->picture) {
    sprite->picture->DrawTransformed(matrix, alpha, colour, 1.0f, shader);
  }
  if (const RAnimations* list = registry.TryGet<RAnimations>(entity); list != nullptr && list->animations) {
    // The loop walks a copy, so a change to the list during a Draw does not invalidate the
    // iteration.
    const std::vector<TGAnimation*> animations = *list->animations;
    for (TGAnimation* each : animations) {
      if (each != nullptr) each->Draw(matrix, alpha, colour, kNoDirection, shader);
    }
  }
  if (const RText* text = registry.TryGet<RText>(entity); text != nullptr && text->text) {
    text->text->Render(matrix, alpha);
  }
  if (const RParticles* particles = registry.TryGet<RParticles>(entity); particles && particles->particles) {
    particles->particles->Draw(matrix, alpha);
  }
  if (const RMovie* movie = registry.TryGet<RMovie>(entity); movie != nullptr && movie->player != nullptr) {
    TMoviePlayer* player = movie->player;
    // The third component of 1 makes the matrix's translation count, so the movie's x and y are
    // relative to the entity.
    const float place[3] = {movie->x, movie->y, 1.0f};
    float point[3];
    matrix.TransformVector(place, point);
    // Size comes from the matrix's two diagonal scale entries: a 640 x 360 movie with both at 0.5
    // and a movie scale of 1 is drawn 320 x 180.
    const float width = static_cast<float>(player->GetWidth()) * matrix.m[0] * movie->scale;
    const float height = static_cast<float>(player->GetHeight()) * matrix.m[4] * movie->scale;
    // The player may be deleted inside FinishMovie, so nothing after this line may use it or the
    // movie component.
    if (!player->DrawFrame(point[0], point[1], width, height)) FinishMovie(registry, entity, player);
  }
  if (TextScrollPane* pane = Pointer<TextScrollPane>(registry, entity)) pane->Draw();
  if (isRoot && scene != nullptr) scene->DrawSavegameSnapshots();
}

}  // namespace

void DrawEntity(uint32_t root) {
  TEntityRegistry& registry = GetEntityRegistry();
  const RBrightness* brightness = registry.TryGet<RBrightness>(root);
  const float factor = brightness != nullptr ? brightness->factor : 1.0f;
  TGScene* scene = Pointer<TGScene>(registry, root);
  TStorage<EParent>& parents = registry.Storage<EParent>();
  // The storage is visited from its last packed entry, which is the order
  // the frame update sorted it in. What an entity's callbacks do to the
  // registry may move entries: the walk re-reads the storage at each step.
  for (size_t i = parents.Size(); i-- > 0;) {
    // If callbacks shrink the storage from 10 entries to 5 while i is 9, the walk skips down to 4
    // and goes on from there.
    if (i >= parents.Size()) continue;
    const uint32_t entity = parents.Entities()[i];
    const int parent = parents.Get(entity).parent;
    if (!registry.Has<ERenderable>(entity)) continue;
    const bool isRoot = entity == root;
    // The root passes whatever its own parent is; other entities must name it as their direct
    // parent.
    if (!isRoot && parent != static_cast<int>(root)) continue;
    DrawOne(registry, entity, isRoot, factor, scene);
  }
  // Drawn after the whole walk, so the names lie over the scene's children.
  if (scene != nullptr) scene->DrawSavegameNames();
}

void DrawSnoopAnimations() {
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<RSnoop>* snoops = registry.FindStorage<RSnoop>();
  if (snoops == nullptr) return;
  for (size_t i = snoops->Size(); i-- > 0;) {
    if (i >= snoops->Size()) continue;
    const uint32_t entity = snoops->Entities()[i];
    // Copied before the calls out, so the values hold even if the storage changes. The value field
    // is passed as the opacity, where DrawOne passes the colour's alpha.
    const RSnoop snoop = snoops->Values()[i];
    if (snoop.animation == nullptr || !registry.Has<EActive>(entity)) continue;
    const float unchanged = -1.0f;
    snoop.animation->SetPosition(snoop.position, unchanged);
    RTransform transform;
    if (const RTransform* own = registry.TryGet<RTransform>(entity)) transform = *own;
    snoop.animation->Draw(transform.matrix, snoop.value, kWhite, kNoDirection, nullptr);
  }
}
