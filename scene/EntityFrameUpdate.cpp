// The entity frame update in its ten steps and the component callbacks.
// Every walk goes from a storage's last packed entry to its first and checks
// the bounds again after each call out, so a step may remove the current
// entity's component (a fade ending) or a callee may change the storage.
//
// [SECTION] Helpers  [SECTION] Steps  [SECTION] EntityFrameUpdate
// [SECTION] Callbacks

#include "scene/EntityFrameUpdate.h"

#include <cmath>
#include <memory>

#include "base/NumberCast.h"
#include "data/TCorvantineObject.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "lua/host/LuaReferences.h"
#include "media/pictures/TPictureIO.h"
#include "render/TParticles.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TGText.h"
#include "scene/EPhysicsSystem.h"
#include "scene/SceneMatrix.h"
#include "scene/TGWaySystem.h"
#include "scene/b2DrawCor.h"
#include "sound/movie/TMoviePlayer.h"

// [SECTION] Helpers
namespace {

// Calls fn(entity) for the packed entities from the last to the first.
template <class T, class F>
void ForEachBackward(TEntityRegistry& registry, F&& fn) {
  // Going backward lets fn remove the entity it was given: the entries below i, which are still to
  // come, keep their places. A missing storage means there is nothing to visit.
  TStorage<T>* storage = registry.FindStorage<T>();
  if (!storage) return;
  for (size_t i = storage->Size(); i-- > 0;) {
    if (i >= storage->Size()) continue;
    fn(storage->Entities()[i]);
  }
}

// Floats ordered with NaN after every number, so the sort's order is strict.
bool KeyLess(float a, float b) {
  // Two NaN keys are not less than one another, so they count as equal and ParentLess falls
  // through to the ids. With a plain a < b, NaN would seem equal to every number and the sort's
  // ordering requirement would fail.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Depth, parent, sort key, and for equal keys the id: the order never
// depends on the storage's history (which entities came and went before).
bool ParentLess(uint32_t entityA, const EParent& a, uint32_t entityB, const EParent& b) {
  // Depth comes first because UpdateTransformHierarchy needs parents visited before their
  // children. The parent then keeps siblings together: at equal depth, parent 4 with key 9 comes
  // before parent 7 with key 2.
  if (a.depth != b.depth) return a.depth < b.depth;
  if (a.parent != b.parent) return a.parent < b.parent;
  if (KeyLess(a.sortKey, b.sortKey)) return true;
  if (KeyLess(b.sortKey, a.sortKey)) return false;
  return entityA < entityB;
}

// The matrix and its inverse form a pair; code that changes the matrix must call this afterwards,
// or the inverse still describes the old placement.
void SetInverse(RTransform& transform) {
  transform.inverse = transform.matrix;
  transform.inverse.Invert();
}

// The centre of the shown picture, for rotation centres left at -1.
TPoint DefaultPivot(TEntityRegistry& registry, uint32_t entity) {
  // The sprite is asked first; an empty or zero-width picture falls through to the animation's
  // current frame, and with neither the result is a default TPoint. Halves are integer divisions:
  // a picture at (10, 20) sized 101 x 50 gives (60, 45).
  if (const RSprite* sprite = registry.TryGet<RSprite>(entity)) {
    const TPictureIO* picture = sprite->picture;
    if (picture && !picture->IsEmpty() && picture->GetWidth() > 0) {
      const TPoint p = picture->GetPosition();
      return TPoint(p.x + picture->GetWidth() / 2, p.y + picture->GetHeight() / 2);
    }
  }
  if (const RAnimation* animation = registry.TryGet<RAnimation>(entity)) {
    if (animation->animation) {
      if (const TPictureIO* frame = animation->animation->GetFramePicture()) {
        const TPoint p = animation->animation->GetFramePosition();
        return TPoint(p.x + frame->GetWidth() / 2, p.y + frame->GetHeight() / 2);
      }
    }
  }
  return TPoint();
}

// L = T(-pivot) · S · R · T(pivot) · T(offset) for row vectors.
TMatrix3 LocalMatrix(const RTransforms& t, const TPoint& pivot) {
  // With row vectors the leftmost factor acts first: the pivot goes to the origin, scale and
  // rotation act there, then the pivot goes back with the offset added. With pivot (50, 50), scale
  // 2, no rotation and offset (10, 0), the point (60, 50) becomes (10, 0), then (20, 0), then (80,
  // 50).
  TMatrix3 local;
  TMatrix3 step;
  TMatrix3 product;
  local.SetTranslation(static_cast<float>(-pivot.x), static_cast<float>(-pivot.y));
  if (t.scaleX != 1 || t.scaleY != 1) {
    step.SetScale(t.scaleX, t.scaleY);
    local.Multiply(step, product);
    local = product;
  }
  if (t.rotation != 0) {
    step.SetRotation(t.rotation);
    local.Multiply(step, product);
    local = product;
  }
  step.SetTranslation(static_cast<float>(pivot.x) + t.offsetX, static_cast<float>(pivot.y) + t.offsetY);
  local.Multiply(step, product);
  return product;
}

// [SECTION] Steps
void UpdateTexts(TEntityRegistry& registry, int elapsedMs) {
  ForEachBackward<EActive>(registry, [&](uint32_t e) {
    const RText* text = registry.TryGet<RText>(e);
    if (text && text->text) text->text->Update(elapsedMs);
  });
}

void UpdateCharactersOnScene(TEntityRegistry& registry) {
  ForEachBackward<ECharacterOnScene>(registry, [&](uint32_t e) {
    TCorvantineObject** data = registry.TryGet<TCorvantineObject*>(e);
    if (data && *data && (*data)->GetBool(SchemaId::CharacterScale)) {
      TGWaySystem** way = registry.TryGet<TGWaySystem*>(e);
      const EWalkPosition* walk = registry.TryGet<EWalkPosition>(e);
      // Scale is a percentage, and a character without a way system counts as 100.
      const float scale = way && *way ? (*way)->ScaleAt(walk ? walk->position : TPoint()) : 100.0f;
      const int factor = (*data)->GetInt(SchemaId::CharacterScaleFactor);
      // A factor of 50 on a way scale of 80 gives 40. The shortcut for 100 passes the scale
      // through without rounding, which matters because the next line compares floats exactly to
      // skip needless writes.
      const float size = factor == 100 ? scale : static_cast<float>(factor) * scale / 100.0f;
      if ((*data)->GetFloat(SchemaId::CharacterSize) != size) (*data)->SetFloat(SchemaId::CharacterSize, size, kSetQuiet);
    }
    // Called for characters without automatic scaling too, and after the size has been written, so
    // the hook sees this frame's size.
    if (TGCharacter** character = registry.TryGet<TGCharacter*>(e); character && *character) {
      (*character)->OnEntityUpdate();
    }
  });
}

void ApplyOverridePositions(TEntityRegistry& registry) {
  ForEachBackward<ROverridePos>(registry, [&](uint32_t e) {
    // Runs after the characters' hook, so a forced position has the last word over one set there
    // in the same frame.
    const ROverridePos place = registry.Get<ROverridePos>(e);
    const RAnimation* animation = registry.TryGet<RAnimation>(e);
    if (animation && animation->animation) animation->animation->SetPosition(place.position, place.scale);
  });
}

void UpdateSceneRoots(TEntityRegistry& registry, const TPoint& shake) {
  ForEachBackward<RSceneScroll>(registry, [&](uint32_t e) {
    RTransform* transform = registry.TryGet<RTransform>(e);
    if (!transform) return;
    RSceneScroll& scroll = registry.Get<RSceneScroll>(e);
    // The lower bound is applied last, so a scene smaller than its view ends at 0: 800 wide in a
    // 1024 view gives -224, then 0. With a width of 2000, a scroll of 1500 becomes 976. The
    // clamped value is stored back in the component; shake is added afterwards and is not clamped.
    scroll.scrollX = std::fmax(std::fmin(scroll.scrollX, static_cast<float>(scroll.sceneWidth - scroll.viewWidth)), 0.0f);
    scroll.scrollY =
        std::fmax(std::fmin(scroll.scrollY, static_cast<float>(scroll.sceneHeight - scroll.viewHeight)), 0.0f);
    transform->matrix.SetTranslation(-(static_cast<float>(shake.x) + scroll.scrollX),
                                     -(static_cast<float>(shake.y) + scroll.scrollY));
    // Anything but nine numbers is ignored. The script's matrix is the right-hand factor, so it
    // acts after the scroll translation.
    if (g_sceneMatrix1.size() == 9) {
      TMatrix3 script;
      for (int i = 0; i < 9; ++i) script.m[i] = g_sceneMatrix1[i];
      TMatrix3 product;
      transform->matrix.Multiply(script, product);
      transform->matrix = product;
    }
    SetInverse(*transform);
  });
}

void RunFades(TEntityRegistry& registry, int elapsedMs) {
  ForEachBackward<RToDestAlpha>(registry, [&](uint32_t e) {
    RToDestAlpha& fade = registry.Get<RToDestAlpha>(e);
    fade.elapsed += elapsedMs;
    float alpha;
    bool done = false;
    // The target is reached at elapsed == duration, but the component goes only once elapsed is
    // greater. With a duration of 100 and frames of 50, the second frame sets the target and the
    // third sets it again and removes the fade.
    if (fade.elapsed >= fade.duration) {
      alpha = fade.target;
      done = fade.duration < fade.elapsed;
    } else {
      // From 1 to 0 over 200 ms, 50 ms in gives 0.75. A duration of 0 with a non-negative elapsed
      // time takes the branch above, so it does not reach this division.
      alpha = fade.start + (fade.target - fade.start) * static_cast<float>(fade.elapsed) / static_cast<float>(fade.duration);
    }
    if (RColor* colour = registry.TryGet<RColor>(e)) colour->alpha = alpha;
    // The fade reference is dead after this; the code below relies on the local alpha alone.
    if (done) registry.Remove<RToDestAlpha>(e);
    const RAlphaField* field = registry.TryGet<RAlphaField>(e);
    TCorvantineObject** data = registry.TryGet<TCorvantineObject*>(e);
    if (field && data && *data) {
      // The data field holds the opacity in percent, 0.25 as 25, and is written only when that
      // number changes.
      const int percent = SaturatingFloatToInt(alpha * 100.0f);
      if ((*data)->GetInt(field->fieldId) != percent) (*data)->SetInt(field->fieldId, percent, kSetQuiet);
    }
  });
}

void UpdateParticles(TEntityRegistry& registry) {
  ForEachBackward<RParticles>(registry, [&](uint32_t e) {
    if (!registry.Has<EActive>(e)) return;
    TParticles* particles = registry.Get<RParticles>(e).particles;
    if (particles) particles->Update();
  });
}

}  // namespace

void SortEntitiesForDrawing() {
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<EParent>& parents = registry.Storage<EParent>();
  // Iteration runs from the last packed entry, so the packed order is the
  // reverse of the visiting order.
  parents.Sort([](const std::pair<uint32_t, EParent>& a, const std::pair<uint32_t, EParent>& b) {
    // The arguments are swapped to get the reverse order: depths 0, 1, 2 are packed as 2, 1, 0,
    // and the backward walks meet 0 first.
    return ParentLess(b.first, b.second, a.first, a.second);
  });
  registry.Storage<ERenderable>().SortAs(parents);
  registry.Storage<EInteractionArea>().SortAs(parents);
  registry.Storage<RTransform>().SortAs(parents);
  registry.Storage<EActive>().SortAs(parents);
}

void UpdateTransformHierarchy() {
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<EParent>& parents = registry.Storage<EParent>();
  TStorage<RTransform>& transforms = registry.Storage<RTransform>();
  // One pass is enough only because a parent is visited before its children, so a grandchild reads
  // a matrix already renewed in this pass. The order is that of the last SortEntitiesForDrawing;
  // after a change of depth or parent, sort before calling this alone.
  for (size_t i = parents.Size(); i-- > 0;) {
    const uint32_t e = parents.Entities()[i];
    const int parent = parents.Get(e).parent;
    // Entities without a parent are left alone, which keeps the scroll matrix that
    // UpdateSceneRoots gave the scene roots.
    if (parent == -1 || !transforms.Contains(e) || !transforms.Contains(static_cast<uint32_t>(parent))) continue;
    RTransform& own = transforms.Get(e);
    const RTransform& from = transforms.Get(static_cast<uint32_t>(parent));
    own.matrix = from.matrix;
    own.inverse = from.inverse;
    if (const RScrollFactor* factor = registry.TryGet<RScrollFactor>(e)) {
      // Entries 6 and 7 are the translation. An inherited -200 with factor 0.5 becomes -100, so
      // the entity scrolls at half speed. This happens before the local matrix is applied, so the
      // entity's own offset is not reduced by the factor.
      own.matrix.m[6] *= factor->x;
      own.matrix.m[7] *= factor->y;
      SetInverse(own);
    }
    if (const RTransforms* local = registry.TryGet<RTransforms>(e)) {
      TPoint pivot(local->centreX, local->centreY);
      // The coordinates are tested separately: a centre of (-1, 30) takes x from the picture and
      // keeps 30 for y.
      if (pivot.x == -1 || pivot.y == -1) {
        const TPoint fallback = DefaultPivot(registry, e);
        if (pivot.x == -1) pivot.x = fallback.x;
        if (pivot.y == -1) pivot.y = fallback.y;
      }
      // Copied because own.matrix is both the inherited operand and the destination of the
      // product.
      const TMatrix3 inherited = own.matrix;
      LocalMatrix(*local, pivot).Multiply(inherited, own.matrix);
      SetInverse(own);
    }
  }
}

// [SECTION] EntityFrameUpdate
void EntityFrameUpdate(int elapsedMs, const TPoint* shake) {
  TEntityRegistry& registry = GetEntityRegistry();
  GetPhysicsSystem().Update(static_cast<float>(elapsedMs) / 1000.0f);
  // Comes after Update so that queued body changes run outside the world step, and before the
  // transforms so that their effects count in this frame.
  GetPhysicsSystem().RunDeferred();
  UpdateTexts(registry, elapsedMs);
  UpdateCharactersOnScene(registry);
  ApplyOverridePositions(registry);
  // The next three calls depend on this order: the hierarchy walk needs the sort, and children
  // copy the roots' matrices. Were the roots updated after the hierarchy, children would trail the
  // scroll by a frame.
  SortEntitiesForDrawing();
  UpdateSceneRoots(registry, shake ? *shake : TPoint());
  UpdateTransformHierarchy();
  RunFades(registry, elapsedMs);
  UpdateParticles(registry);
}

// [SECTION] Callbacks
namespace {
// Owns the drawer. The physics world gets only the raw pointer, so the drawer has to live as long
// as the world may draw with it.
std::unique_ptr<b2DrawCor> g_debugDraw;

void ConstructDataObject(uint32_t) {}

void DestroyPhysicsBody(uint32_t e) {
  EPhysicsBody& body = GetEntityRegistry().Get<EPhysicsBody>(e);
  b2Body* b = body.body;
  // Cleared before the body is handed over, so code reached from DestroyBody does not find the
  // dying body through this component.
  body.body = nullptr;
  GetPhysicsSystem().DestroyBody(b);
}

void DestroyText(uint32_t e) {
  // The component does not own the text: it is told to forget the entity and is not deleted,
  // unlike the particle system and the movie player below.
  TGText* text = GetEntityRegistry().Get<RText>(e).text;
  if (text) text->ForgetEntity(e);
}

void DestroyParticles(uint32_t e) {
  TEntityRegistry& registry = GetEntityRegistry();
  // The script value of the system goes first, so that no script is left
  // holding the deleted system; a later system gets a value of its own.
  registry.Remove<RParticlesLuaIndex>(e);
  // Fetched only after the removal above, so nothing that removal does can leave this reference
  // stale.
  RParticles& particles = registry.Get<RParticles>(e);
  delete particles.particles;
  particles.particles = nullptr;
}

void DestroySnoop(uint32_t e) {
  TGAnimation* animation = GetEntityRegistry().Get<RSnoop>(e).animation;
  if (animation) HideAnimation(animation, e);
}

void DestroyMovie(uint32_t e) {
  RMovie& movie = GetEntityRegistry().Get<RMovie>(e);
  TMoviePlayer* player = movie.player;
  movie.player = nullptr;
  if (!player) return;
  // Callbacks are dropped without being called: removing the component in mid-play does not count
  // as completion. When FinishMovie does the removing, it has already taken them out, and only
  // closing and deleting remain.
  player->m_nemraCallback.Reset();
  if (player->m_luaCallbackRef != -1) FreeLuaRegistryRef(player->m_luaCallbackRef);
  player->m_luaCallbackRef = -1;
  player->Close();
  delete player;
}

void DestroyParticlesLuaIndex(uint32_t e) {
  RParticlesLuaIndex& index = GetEntityRegistry().Get<RParticlesLuaIndex>(e);
  if (index.luaRef != -1) ReleaseParticlesLuaObject(index.luaRef);
  index.luaRef = -1;
}

void DestroyInteractionArea(uint32_t e) {
  EInteractionArea& area = GetEntityRegistry().Get<EInteractionArea>(e);
  if (area.polygons) {
    delete area.polygons;
  }
  area.polygons = nullptr;
}
}  // namespace

void InstallEntityCallbacks() {
  // Repeated calls keep the first drawer, and the callbacks below are simply set again.
  if (!g_debugDraw) {
    g_debugDraw = std::make_unique<b2DrawCor>();
    GetPhysicsSystem().GetWorld().SetDebugDraw(g_debugDraw.get());
  }
  TEntityRegistry& registry = GetEntityRegistry();
  registry.SetConstructCallback<TCorvantineObject*>(&ConstructDataObject);
  // From here on, removing the component is enough to release what it refers to;
  // TObject::BuildBody relies on this when it replaces an entity's body.
  registry.SetDestroyCallback<EPhysicsBody>(&DestroyPhysicsBody);
  registry.SetDestroyCallback<RText>(&DestroyText);
  registry.SetDestroyCallback<RParticles>(&DestroyParticles);
  registry.SetDestroyCallback<RSnoop>(&DestroySnoop);
  registry.SetDestroyCallback<RMovie>(&DestroyMovie);
  registry.SetDestroyCallback<RParticlesLuaIndex>(&DestroyParticlesLuaIndex);
  registry.SetDestroyCallback<EInteractionArea>(&DestroyInteractionArea);
}

b2DrawCor* GetPhysicsDebugDraw() { return g_debugDraw.get(); }
