// A runtime scene's life: construction, the listener, Enter (view, objects,
// texts, particles, animations, the AtBeginningOfScene actions), Leave (the
// AtEndOfScene actions, particles, behaviours), destruction, the reactions to its
// Scenes row and the queries of other parts.
//
// [SECTION] Construction   [SECTION] Enter and the view   [SECTION] Load
// [SECTION] Leave and destruction   [SECTION] Field changes   [SECTION] Queries

#include "scene/TGScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "base/NumberCast.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityEvents.h"

#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "render/TRenderer.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TGText.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/ComponentBehaviour.h"
#include "scene/ComponentJson.h"
#include "scene/ObjectComponents.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"
#include "scene/TObject.h"
#include "scene/TSceneControl.h"
#include "scene/savegames/TMSavegame.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;

namespace {

// The fade of background music when the scene's music changes.
constexpr int kSceneMusicFadeMs = 3000;

// The next float above after, towards +infinity (towards 10000 it would
// fall again once the keys reach 10000).
float NextKeyAbove(float after) { return std::nextafter(after, HUGE_VALF); }

// Runs one slot of the behaviours in list order. The loop goes over a copy, so a behaviour that
// changes the scene's list while it runs does not disturb the iteration, and each call has a
// failure guard of its own.
void CallSceneBehaviours(const std::vector<TScriptRef>& behaviours, int slot, float seconds) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const std::vector<TScriptRef> copy = behaviours;
  for (const TScriptRef& behaviour : copy) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, slot, seconds); });
  }
}

}  // namespace

// The picture works on the block that the light map itself holds, so the two must stay together.
TLightMap::TLightMap() { picture.SetExternalBlock(&block); }

TLightMap::~TLightMap() {
  // The picture is unloaded and parted from the block before the memory is freed, so it never
  // refers to freed data.
  picture.Unload();
  picture.SetExternalBlock(nullptr);
  std::free(block.data);
}

// [SECTION] Construction
TGScene::TGScene() {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  const int kind = SubscriberKind<TGScene>();
  registry.AttachObject(m_entity, kind, this);
  registry.AddTag<ERenderable>(m_entity);
  // The component points at the m_background member. The destructor destroys the entity in its
  // body, before the members go, so the pointer does not outlive the sprite.
  registry.Emplace<RSprite>(m_entity, RSprite{&m_background});
  registry.Emplace<RTransform>(m_entity);
  registry.Emplace<RSceneScroll>(m_entity);
  registry.Emplace<RColor>(m_entity);
  registry.Emplace<RBrightness>(m_entity, RBrightness{1.0f});
  registry.AddTag<EActive>(m_entity);
  registry.Emplace<TGScene*>(m_entity, this);
  // The static handlers are set for the kind before RegisterEvent subscribes the scene with it.
  registry.SetEntityHandler<&TGScene::OnFixedUpdate>(kind);
  registry.SetEntityHandler<&TGScene::OnUpdate>(kind);
  RegisterEvent(kind);
}

// Replaces only the reference part of the scene; the listener is not moved by this.
void TGScene::SetDataObject(const TCorObjRef& scene) { static_cast<TCorObjRef&>(*this) = scene; }

void TGScene::AttachEventHandler(const TCorObjRef& scene) {
  if (scene.IsEmpty()) return;
  TEventHandlerInterface* listener = GetListener();
  if (!listener) return;
  // Detaching goes through the reference the scene holds now, so that reference must still name
  // the old row when this is called for another one.
  if (!IsEmpty()) DetachRuntimeObject(listener);
  TCorObjRef target = scene;
  target.AttachRuntimeObject(listener, false);
}

void TGScene::DetachEventHandler() {
  TEventHandlerInterface* listener = GetListener();
  if (listener && !IsEmpty()) DetachRuntimeObject(listener);
}

// [SECTION] Enter and the view
void TGScene::Enter() {
  // The steps build on each other: Load creates the objects before the object texts are attached,
  // and the beginning actions run last, when view, objects, texts and particles are in place.
  SetUpView();
  Load();
  if (TTextControl* texts = GetTextControl()) texts->AttachObjectTexts();
  CreateParticleEntity();
  m_snoopState = kSnoopIdle;
  UpdateRunningAnimations(0);
  RunSceneActions(TExecutionType::AtBeginningOfScene);
}

void TGScene::RunSceneActions(TExecutionType executionType) {
  // The links are gathered first, so an action that changes the scene's action list does not
  // disturb this loop.
  std::vector<TCorObjRef> actions;
  GetSortedLinks(F::SceneActions, actions);
  for (const TCorObjRef& action : actions) {
    if (action.GetIntAs<TExecutionType>(F::ActionExecutionType) != executionType) continue;
    // An action for which no running action is returned is skipped, and the following ones still
    // run.
    if (TGAction* running = AddRunningAction(action)) ExecuteActionParts(running, 0, false, nullptr);
  }
}

void TGScene::CreateParticleEntity() {
  const std::string settings = GetLink(F::SceneParticleSystem).GetStr(F::ParticleContainerSettings).CStr();
  // Without settings no entity is made, and Leave and the destructor have nothing to destroy.
  if (settings.empty()) return;
  TEntityRegistry& registry = GetEntityRegistry();
  // The current parent is shared registry state that applies to entities created from now on. It
  // is set just around CreateEntity and put back to -1, otherwise unrelated entities would become
  // children of this scene.
  registry.SetCurrentParent(static_cast<int>(m_entity));
  m_particleEntity = registry.CreateEntity();
  if (EParent* parent = registry.TryGet<EParent>(m_particleEntity)) parent->sortKey = kParticleEntitySortKey;
  registry.SetCurrentParent(-1);
  registry.AddTag<ERenderable>(m_particleEntity);
  registry.AddTag<EActive>(m_particleEntity);
  registry.Emplace<RColor>(m_particleEntity);
  registry.Emplace<RTransform>(m_particleEntity);
  // When no particle system can be made the entity stays without RParticles; Leave destroys it all
  // the same.
  if (TParticles* particles = MakeParticleSystemFromSettings(settings)) {
    registry.Emplace<RParticles>(m_particleEntity, RParticles{particles});
  }
}

void TGScene::SetUpView() {
  TEntityRegistry& registry = GetEntityRegistry();
  TSceneControl* control = GetWorldScene() ? GetWorldScene()->GetSceneControl() : nullptr;
  // Without a scene control this local state takes the reads and writes, so the code below needs
  // no null checks for the view.
  TSceneViewState unused;
  TSceneViewState& view = control ? control->GetViewState() : unused;
  const bool previousWasMenu = view.previousWasMenu;
  // Going from a game scene to a menu stores the game scene's scroll here. Going on from that menu
  // to a second one keeps it, since the previous scene was then a menu.
  if (!previousWasMenu) view.lastNonMenuScroll = view.previousScroll;

  m_background.Assign(GetSprite(F::SceneSprite));
  m_background.EnsureTexture(TPictureLoadMode::kCachedTexture);
  LoadLightMap();
  // A stored value outside 0..100 (an old or hand-edited game) is read as its
  // nearest bound, as a change of the field is.
  const float brightness = static_cast<float>(std::clamp(GetInt(F::SceneBrightness), 0, 100)) / 100.0f;
  registry.Emplace<RBrightness>(m_entity, RBrightness{brightness});

  RSceneScroll& scroll = registry.Get<RSceneScroll>(m_entity);
  const TPoint gameSize = GetWorldState() ? GetWorldState()->GetGameSize() : TPoint();
  scroll.viewWidth = gameSize.x;
  scroll.viewHeight = gameSize.y;
  TRect area = GetRect(F::SceneScrollableArea);
  scroll.sceneWidth = m_background.GetWidth();
  scroll.sceneHeight = m_background.GetHeight();
  // Each axis is judged alone, and these stored values stand for the whole scene. For a background
  // 1920 wide, x -1 with width 0 becomes width 1920, and x becomes 0 below. The -1 must survive
  // until both tests are done.
  if ((area.x == 0 && area.width == 0) || (area.x == -1 && area.width <= 1)) area.width = scroll.sceneWidth;
  if ((area.y == 0 && area.height == 0) || (area.y == -1 && area.height <= 1)) area.height = scroll.sceneHeight;
  if (area.x == -1) area.x = 0;
  if (area.y == -1) area.y = 0;
  scroll.scrollArea = area;
  scroll.scrollOnEdges = GetBool(F::SceneScrollOnEdges);

  TCorvantineGame* game = GetWorldRegistry() ? GetWorldRegistry()->GetGameRegistry() : nullptr;
  TCorObjRef gameObject = game ? game->GetGameObjectRef() : TCorObjRef();
  const bool menu = IsMenu();
  // Only a change between menu and non-menu suspends or resumes the game; moving from one menu to
  // another, or between two game scenes, enters neither branch.
  if (menu && !previousWasMenu) {
    SuspendActionsForMenu();
    StopAnimationsForMenu();
    PauseAllTexts();
    // The dialog is read and kept in GameHiddenDialog before EndDialog ends it, so that leaving
    // the menu can start it again.
    const TCorObjRef dialog = gameObject.GetLink(F::GameDialog);
    gameObject.SetLink(F::GameHiddenDialog, dialog, true);
    if (TTextControl* texts = GetTextControl(); !dialog.IsEmpty() && texts) texts->EndDialog();
    // The menu opens at the scroll of the game scene it was called from, limited below to the
    // menu's own area.
    view.requestedScroll = view.lastNonMenuScroll;
  } else if (!menu && previousWasMenu) {
    ContinueActionsAfterMenu();
    ContinueAnimationsAfterMenu();
    ResumeTalkingAll();
    if (g_renderer) g_renderer->FreeScreenshot(false);
    const TCorObjRef hidden = gameObject.GetLink(F::GameHiddenDialog);
    if (!hidden.IsEmpty()) {
      if (TTextControl* texts = GetTextControl()) texts->StartDialog(hidden);
      // Cleared once used, so the next return from a menu does not start an old dialog again.
      gameObject.ClearLink(F::GameHiddenDialog, true);
    }
  }
  if (!menu) view.lastNonMenuScene = *this;

  // (-1, -1) means that no scroll was requested; the view then goes to the current character.
  if (view.requestedScroll == TPoint(-1, -1)) {
    if (TSceneScroll* scroll = GetSceneScroll()) scroll->ScrollToCurrentCharacter();
  } else {
    const auto f = [](int32_t v) { return static_cast<float>(v); };
    // The largest scroll that keeps the view inside the area. With an area of x 0 and width 1920
    // and a view of 1024 it is 896, so a request of 1000 becomes 896. An area 800 wide gives -224,
    // and the outer max then holds the scroll at the area's left edge.
    const float right = f(area.x) + f(area.width) - f(scroll.viewWidth);
    const float bottom = f(area.y) + f(area.height) - f(scroll.viewHeight);
    scroll.scrollX = std::max(f(area.x), std::min(f(view.requestedScroll.x), right));
    scroll.scrollY = std::max(f(area.y), std::min(f(view.requestedScroll.y), bottom));
    // The request is used up, so the next scene entered does not inherit it.
    view.requestedScroll = TPoint(-1, -1);
  }

  ResumeTalkingOnScene(this);
  if (GetWorldInterfaces()) GetWorldInterfaces()->ArrangeInterfaces(false, nullptr);

  TCursorControl* cursors = GetWorldDevices() ? GetWorldDevices()->GetCursorControl() : nullptr;
  if (!cursors) return;
  // A menu brings its own cursor, while other scenes take the cursor of the active command's
  // button. Without a command or a cursor on it the selection stays as it was.
  if (menu) {
    cursors->SelectCursor(0, GetLink(F::SceneCursor));
  } else {
    const TCorObjRef command = gameObject.GetLink(F::GameActiveCommand);
    const TCorObjRef cursor = command.GetLink(F::ButtonCursor);
    if (!command.IsEmpty() && !cursor.IsEmpty()) cursors->SelectCursor(0, cursor);
  }
}

// [SECTION] Load
float TGScene::AddObject(const TCorObjRef& object, float after) {
  TEntityRegistry& registry = GetEntityRegistry();
  // The object's entity is created inside the TObject constructor and picks up this parent; it is
  // reset right after for the same reason as in CreateParticleEntity.
  registry.SetCurrentParent(static_cast<int>(m_entity));
  auto* runtime = new TObject(object);
  registry.SetCurrentParent(-1);
  // The list holds plain pointers that the scene owns; ClearContent and SyncObjects delete them.
  m_objects.push_back(runtime);
  m_objectEntities.GetOrAdd(object.GetKey()) = runtime->GetEntity();
  EParent* parent = registry.TryGet<EParent>(runtime->GetEntity());
  if (!parent) return after;
  // Rising keys along the creation order, so the first object of the list
  // is drawn last and hit first.
  if (parent->sortKey == -1.0f || !(parent->sortKey > after)) parent->sortKey = NextKeyAbove(after);
  // The returned key is the lower limit for the next object. With after at 5, a preset key of 8 is
  // kept and 8 returned, while a preset 3 becomes the next float above 5.
  return parent->sortKey;
}

void TGScene::Load() {
  std::vector<TCorObjRef> objects;
  GetSortedLinks(F::SceneObjects, objects);
  ClearContent();
  // The map never grows: a bucket an object keeps its chains short.
  m_objectEntities.Init(std::max(kObjectEntityBuckets, static_cast<uint32_t>(objects.size())));
  // Starting at -1, the first object without a preset key gets the float just above it, about
  // -0.99999994. For a list A, B, C the creation order is C, B, A, which leaves A with the highest
  // key.
  float key = -1.0f;
  for (size_t i = objects.size(); i-- > 0;) {
    if (objects[i].IsEmpty()) continue;
    key = AddObject(objects[i], key);
  }
  // A pass of its own, so all objects of the scene exist before the first owner is attached.
  for (TObject* object : m_objects) AttachAnimationOwner(object->GetEntity());

  // Reset for any scene, while the slots themselves are filled only for a menu that has savegame
  // areas.
  m_selectedSavegame = -1;
  m_firstVisibleSavegame = 0;
  if (IsMenu()) {
    GetRects(F::SceneSavegameAreas, m_savegameAreas);
    if (!m_savegameAreas.empty()) {
      // The first area sets the snapshot size for the whole list.
      m_snapshotWidth = m_savegameAreas.front().width;
      m_snapshotHeight = m_savegameAreas.front().height;
      FillSavegameSlots();
    }
  }
  RefreshCharacters();
  // ClearContent has deleted the previous objects, so the command state starts anew.
  if (GetWorldCommands()) GetWorldCommands()->ResetCommandState();

  std::vector<TCorObjRef> components;
  GetSortedLinks(F::SceneComponents, components);
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (const TCorObjRef& component : components) {
    if (component.IsEmpty()) continue;
    const TComponentReading reading(*this, component);
    rapidjson::Document settings;
    // The parsed settings serve only as a check here: a component whose data cannot be parsed is
    // passed over.
    if (!ParseComponentData(component, settings)) continue;
    const TComponentType type = component.GetIntAs<TComponentType>(F::ComponentType);
    if (type != TComponentType::Behaviour) {
      // A type that the schema names but that is no behaviour is skipped silently; only a value
      // without a name gives a warning.
      if (SchemaValueName(type) == nullptr) WarnUnknownComponentType(static_cast<int>(type));
      continue;
    }
    TScriptRef behaviour = CreateComponentBehaviour(*this, component, m_entity);
    if (!behaviour) continue;
    // The behaviour gets its begin call before it joins m_behaviours, the list that the updates
    // and Leave go through.
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kSceneBehaviourBeginScene, 0.0f); });
    m_behaviours.push_back(behaviour);
  }
}

void TGScene::ClearContent() {
  // Deleting an object may reach the scene again (its animations, the
  // command state): the list is emptied first.
  std::vector<TObject*> objects;
  objects.swap(m_objects);
  for (TObject* object : objects) delete object;
  // The deleted objects' entries go too, so FindObjectEntity does not return their entities.
  m_objectEntities.Init(kObjectEntityBuckets);
  TEntityRegistry& registry = GetEntityRegistry();
  for (TGCharacter* character : m_characters) {
    EParent* parent = character ? registry.TryGet<EParent>(character->GetEntity()) : nullptr;
    // The characters are not deleted with the scene's content. Their entities are only taken off
    // this scene, and one that already has another parent is left alone.
    if (parent && parent->parent == static_cast<int32_t>(m_entity)) parent->parent = -1;
  }
  m_savegames.clear();
  m_savegameAreas.clear();
}

// [SECTION] Leave and destruction
void TGScene::Leave() {
  // Leave gives up the textures and ends the scene's activity, but the objects stay until
  // ClearContent or the destructor deletes them.
  m_background.ReleaseTexture();
  if (m_lightMap) m_lightMap->picture.Unload();
  if (m_previousLightMap) m_previousLightMap->picture.Unload();
  RunSceneActions(TExecutionType::AtEndOfScene);
  if (m_particleEntity != kNoEntity) {
    GetEntityRegistry().DestroyEntity(m_particleEntity);
    // Forgotten after destruction, so the destructor does not destroy the same entity again.
    m_particleEntity = kNoEntity;
  }
  // The end call comes after the end actions. The behaviours stay in the list, and their
  // references are released in the destructor.
  CallSceneBehaviours(m_behaviours, kSceneBehaviourEndScene, 0.0f);
}

TGScene::~TGScene() {
  ReleaseScriptRefs(m_behaviours);
  TEntityRegistry& registry = GetEntityRegistry();
  // A scene deleted without Leave does not leave its particle entity behind.
  if (m_particleEntity != kNoEntity) registry.DestroyEntity(m_particleEntity);
  m_particleEntity = kNoEntity;
  registry.DestroyEntity(m_entity);
  DeleteLightMaps();
  // The scene's entity is already destroyed at this point; ClearContent uses m_entity only as a
  // number, to find characters that still name it as parent.
  ClearContent();
}

// A derived destructor runs before the base one, so the listener is off the row before TGScene
// takes the scene apart.
THScene::~THScene() { DetachEventHandler(); }

// [SECTION] Field changes
void THScene::OnFieldChanged(int fieldId, TCorvantineObject*) {
  TEntityRegistry& registry = GetEntityRegistry();
  switch (fieldId) {
    case F::SceneBackgroundMusic:
      if (TSoundInterface* sound = GetSoundInterface()) {
        sound->PlaySound(GetPath(F::SceneBackgroundMusic), TCorObjRef(), GetInt(F::SceneMusicVolume),
                         GetInt(F::SceneMusicBalance), true, kSoundKindMusic, kSceneMusicFadeMs, 0);
      }
      return;
    // Both fields lead here because the call sets volume and balance together for the file already
    // named; unlike a change of the music itself, nothing is started or faded.
    case F::SceneMusicVolume:
    case F::SceneMusicBalance:
      if (TSoundInterface* sound = GetSoundInterface()) {
        sound->SetSoundPropertiesByFile(GetPath(F::SceneBackgroundMusic), GetInt(F::SceneMusicVolume),
                                        GetInt(F::SceneMusicBalance), true, 0);
      }
      return;
    case F::SceneObjects: SyncObjects(); return;
    case F::SceneScrollOnEdges:
      registry.Get<RSceneScroll>(m_entity).scrollOnEdges = GetBool(F::SceneScrollOnEdges);
      return;
    case F::SceneScrollableArea:
      registry.Get<RSceneScroll>(m_entity).scrollArea = GetRect(F::SceneScrollableArea);
      return;
    case F::SceneLightMap: LoadLightMap(); return;
    case F::SceneBrightness: {
      const int brightness = std::clamp(GetInt(F::SceneBrightness), 0, 100);
      // The limited value is written back to the row: 140 becomes 100, and the component gets 1.0.
      SetInt(F::SceneBrightness, brightness, kSetQuiet);
      registry.Emplace<RBrightness>(m_entity, RBrightness{static_cast<float>(brightness) / 100.0f});
      return;
    }
    case F::SceneCurrentWaySystem: {
      if (!GetWorldScene()) return;
      const TCorObjRef waySystem = GetLink(F::SceneCurrentWaySystem);
      for (TGCharacter* character : GetWorldScene()->GetCharacters()) {
        // The way system is rebuilt just for characters whose CharacterScene is this scene; those
        // standing elsewhere are untouched.
        if (character->GetLink(F::CharacterScene).Equals(*this)) character->RebuildWaySystem(waySystem, true);
      }
      return;
    }
    default: return;
  }
}

// Brings the runtime objects in line with the changed list without a new Load: objects still
// listed keep their runtime object, the others are deleted, and then the missing ones are created.
void TGScene::SyncObjects() {
  std::vector<TCorObjRef> objects;
  GetSortedLinks(F::SceneObjects, objects);
  // The listed keys, each looked up once an object.
  std::unordered_set<TObjectKey, TObjectKeyHash> listed;
  listed.reserve(objects.size());
  for (const TCorObjRef& o : objects) listed.insert(o.GetKey());
  // The runtime objects no longer listed leave the list (in one pass, the
  // others keeping their order) and the map, then are deleted from the last
  // to the first; a behaviour run by a deletion sees the list without them.
  std::vector<TObject*> unlisted;
  std::erase_if(m_objects, [&](TObject* object) {
    if (listed.count(object->GetKey())) return false;
    unlisted.push_back(object);
    return true;
  });
  for (TObject* object : unlisted) m_objectEntities.Erase(object->GetKey());
  for (size_t i = unlisted.size(); i-- > 0;) delete unlisted[i];
  // A list grown past the map's buckets gets a bucket an object again.
  if (objects.size() > m_objectEntities.BucketCount()) {
    // Init empties the map, so the objects that stayed are entered again before the search for
    // missing ones below.
    m_objectEntities.Init(static_cast<uint32_t>(objects.size()));
    for (TObject* object : m_objects) m_objectEntities.GetOrAdd(object->GetKey()) = object->GetEntity();
  }
  for (size_t i = objects.size(); i-- > 0;) {
    // A key found in the map already has its runtime object. AddObject enters new keys at once, so
    // a new key listed twice gets one object here.
    if (objects[i].IsEmpty() || m_objectEntities.Find(objects[i].GetKey())) continue;
    float last = 0.0f;
    if (!m_objects.empty()) {
      // Read anew on each turn, because AddObject appends to the list and the key it has just
      // given is the next lower limit. With no objects the limit is 0.
      const EParent* parent = GetEntityRegistry().TryGet<EParent>(m_objects.back()->GetEntity());
      last = parent ? parent->sortKey : 0.0f;
    }
    AddObject(objects[i], last);
  }
}

// [SECTION] Queries
bool TGScene::IsMenu() const { return GetBool(F::SceneIsMenu); }

uint32_t TGScene::FindObjectEntity(const TCorObjRef& object) const {
  if (object.IsEmpty()) return kNoEntity;
  // The lookup goes by key, so any reference to the same row finds the entity; a row without a
  // runtime object here gives kNoEntity.
  const uint32_t* entity = m_objectEntities.Find(object.GetKey());
  return entity ? *entity : kNoEntity;
}

TPoint TGScene::ScreenToScene(const TPoint& point) const {
  const RTransform* transform = GetEntityRegistry().TryGet<RTransform>(m_entity);
  if (!transform) return point;
  // The third component of 1 makes the translation of the inverse matrix count, not just its scale
  // and rotation.
  const float in[3] = {static_cast<float>(point.x), static_cast<float>(point.y), 1.0f};
  float out[3];
  transform->inverse.TransformVector(in, out);
  return TPoint(SaturatingFloatToInt(out[0]), SaturatingFloatToInt(out[1]));
}

void TGScene::OnUpdate(TGScene& scene, const UpdateEvent& event) {
  // The handler is static and receives the scene as an argument. Behaviours get the frame's
  // seconds here, while the fixed update passes 0.
  CallSceneBehaviours(scene.m_behaviours, kSceneBehaviourUpdate, event.seconds);
}

void TGScene::OnFixedUpdate(TGScene& scene, const FixedUpdateEvent&) {
  CallSceneBehaviours(scene.m_behaviours, kSceneBehaviourFixedUpdate, 0.0f);
}

// Collects the data objects of the current scene's direct children that are active and have either
// EInteractable or EInteractionArea. The parent storage is walked from its end, so the result
// follows the reverse storage order and not the sort keys. An entity with no data object is left
// out, and without a current scene the list is empty.
std::vector<TCorObjRef> GetSceneActiveObjects() {
  std::vector<TCorObjRef> out;
  TGScene* scene = GetWorldScene() ? GetWorldScene()->GetCurrentScene() : nullptr;
  if (!scene) return out;
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<EParent>* parents = registry.FindStorage<EParent>();
  if (!parents) return out;
  const int32_t sceneEntity = static_cast<int32_t>(scene->GetEntity());
  for (size_t i = parents->Size(); i-- > 0;) {
    const uint32_t entity = parents->Entities()[i];
    if (parents->Get(entity).parent != sceneEntity || !registry.Has<EActive>(entity)) continue;
    if (!registry.Has<EInteractable>(entity) && !registry.Has<EInteractionArea>(entity)) continue;
    TCorvantineObject** data = registry.TryGet<TCorvantineObject*>(entity);
    if (data && *data) out.emplace_back(*data);
  }
  return out;
}
