// TGInterface and THInterface: construction and set-up, refresh and the
// active command, opacity, element synchronisation, behaviours, drawing,
// hit tests and the item slots.
//
// [SECTION] Construction and set-up   [SECTION] Refresh and commands
// [SECTION] Opacity and visibility    [SECTION] Elements
// [SECTION] Behaviours and savegames  [SECTION] Drawing and hit tests
// [SECTION] Item slots                [SECTION] THInterface

#include "runtime/TGInterface.h"

#include <algorithm>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/TCorvantine.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/InterfaceOperations.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntitySetters.h"
#include "graphicslib/Matrix.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TRenderer.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TButton.h"
#include "runtime/TItem.h"
#include "runtime/texts/TextFonts.h"
#include "scene/CommandState.h"
#include "scene/ComponentBehaviour.h"
#include "scene/EntityDrawing.h"
#include "scene/EntityFrameUpdate.h"
#include "world/WorldCommands.h"
#include "world/WorldInterfaces.h"
#include "world/WorldPointer.h"
#include "world/WorldScene.h"

namespace F = SchemaId;

namespace {

bool IsCommandKind(TButtonType kind) { return kind == TButtonType::Command || kind == TButtonType::CommandInGroup; }

// Turns an opacity factor into the percentage that SetEntityAlpha is given here, so 0.6 becomes
// about 60.
int Percent(float alpha) { return SaturatingFloatToInt(static_cast<double>(alpha) * 100.0); }

// The sort is stable, so buttons with the same order number keep their relative places from one
// call to the next.
void SortByOrder(std::vector<TButton*>& buttons) {
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const TButton* a, const TButton* b) { return a->GetOrder() < b->GetOrder(); });
}

// Takes the pointer out of the list without deleting the button; the caller decides about its
// lifetime.
void Erase(std::vector<TButton*>& list, const TButton* button) {
  list.erase(std::remove(list.begin(), list.end(), button), list.end());
}

// An entity without an EParent component has no place among siblings, so the call does nothing for
// it.
void SetSortKey(uint32_t entity, float key) {
  if (EParent* parent = GetEntityRegistry().TryGet<EParent>(entity)) parent->sortKey = key;
}

}  // namespace

// [SECTION] Construction and set-up

TGInterface::TGInterface(const TCorObjRef& interfaceRow) : TCorObjRef(interfaceRow) {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  registry.Emplace<RTransform>(m_entity);
  // The registry keeps a pointer back to this object, so the object must stay at its address while
  // the entity lives. The static event handlers get their owner argument as a TGInterface.
  registry.Emplace<TGInterface*>(m_entity, this);
  const int kind = SubscriberKind<TGInterface>();
  registry.SetEntityHandler<&TGInterface::OnFixedUpdateEvent>(kind);
  registry.SetEntityHandler<&TGInterface::OnUpdateEvent>(kind);
  RegisterEvent(kind);
  // Starting hidden makes the first UpdateVisibleFromData in Setup see a change exactly when the
  // data row says visible. Equal alpha and target mean that no fade is running.
  m_visible = false;
  m_alpha = 1.0f;
  m_fadeTo = 1.0f;
  Setup();
}

TGInterface::~TGInterface() {
  // The behaviours go first, while the buttons and items they may have been using still exist.
  DestroyBehaviours(m_behaviours, kBehaviourDestroy);
  GetEntityRegistry().DestroyEntity(m_entity);
  m_activeCommandButton = nullptr;
  m_scrollUpButton = nullptr;
  m_scrollDownButton = nullptr;
  // m_buttons owns the buttons. The placeholder, command and action area lists and the single
  // button pointers refer to the same objects, so nothing else may delete them.
  for (TButton* button : m_buttons) delete button;
  m_buttons.clear();
  m_slotCount = 0;
  for (TItem* item : m_items) delete item;
  m_items.clear();
  m_buttonIndex.Free();
  m_itemIndex.Free();
}

// Builds the elements from the data row. The active command is settled in the data first, the
// buttons are then created and filed by type, and only after that can the matching button be
// marked and the conditions be evaluated.
void TGInterface::Setup() {
  UpdateVisibleFromData();
  ResetActiveCommand();
  m_background = GetSprite(F::InterfaceSprite);
  std::vector<TPoint> border;
  GetPoints(F::InterfaceBorder, border);
  SplitPolygonList(border, m_borderPolygons);

  TEntityRegistry& registry = GetEntityRegistry();
  std::vector<TCorObjRef> rows;
  GetSortedLinks(F::InterfaceButtons, rows);
  // The elements made in the loop belong under this interface's entity: FindElementAt skips
  // entities with another parent. The setting is global to the registry, so it is put back to -1
  // afterwards.
  registry.SetCurrentParent(static_cast<int>(m_entity));
  int n = static_cast<int>(rows.size());
  for (const TCorObjRef& row : rows) {
    auto* button = new TButton(row, this);
    FileButton(button);
    m_buttons.push_back(button);
    m_buttonIndex.GetOrAdd(button->GetKey()) = static_cast<int32_t>(m_buttons.size() - 1);
    // Keys fall along the sorted list: three buttons get 2, 1 and 0. The whole number gaps leave
    // room for Draw to place an item at its placeholder's key plus 0.5.
    SetSortKey(button->GetEntity(), static_cast<float>(n - 1));
    --n;
  }
  registry.SetCurrentParent(-1);
  SelectActiveCommandButton();
  // If the row was visible, the refresh from UpdateVisibleFromData ran before any button existed,
  // so the slot count, the picture rectangle and the button states have to be worked out again
  // here.
  Refresh(true);
}

// Adds the button to the quick lists by its type. Types without a case stay only in m_buttons. For
// the scroll buttons the last one filed wins.
void TGInterface::FileButton(TButton* button) {
  switch (button->GetIntAs<TButtonType>(F::ButtonType)) {
    case TButtonType::Placeholder:
      m_placeholders.push_back(button);
      GetEntityRegistry().AddTag<EPlaceholder>(button->GetEntity());
      break;
    case TButtonType::ScrollUp:
      m_scrollUpButton = button;
      break;
    case TButtonType::ScrollDown:
      m_scrollDownButton = button;
      break;
    case TButtonType::Command:
    case TButtonType::CommandInGroup:
      m_commandButtons.push_back(button);
      break;
    case TButtonType::ActionArea:
      m_actionAreas.push_back(button);
      break;
    default: break;
  }
}

// Prefers the standard command of the row, otherwise takes the first command button in sorted
// order. With neither, the active command link keeps its value.
void TGInterface::ResetActiveCommand() {
  const TCorObjRef standard = GetLink(F::InterfaceStandardCommand);
  if (!standard.IsEmpty()) {
    SetLink(F::InterfaceActiveCommand, standard, false);
    return;
  }
  std::vector<TCorObjRef> rows;
  GetSortedLinks(F::InterfaceButtons, rows);
  for (const TCorObjRef& row : rows) {
    if (IsCommandKind(row.GetIntAs<TButtonType>(F::ButtonType))) {
      SetLink(F::InterfaceActiveCommand, row, false);
      return;
    }
  }
}

// Walks the whole command list so that the other buttons also lose their active sprite. When no
// button matches, m_activeCommandButton keeps its earlier value.
void TGInterface::SelectActiveCommandButton() {
  const TCorObjRef active = GetLink(F::InterfaceActiveCommand);
  for (TButton* button : m_commandButtons) {
    const bool selected = !active.IsEmpty() && button->Equals(active);
    button->ShowActiveSprite(selected);
    if (selected) m_activeCommandButton = button;
  }
}

// [SECTION] Refresh and commands

void TGInterface::Refresh(bool refreshHover) {
  m_background.ReadSize();
  // The picture is drawn at its own position inside the interface, and is
  // hit there.
  const TPoint picture = m_background.GetPosition();
  m_rect = TRect(picture.x, picture.y, m_background.GetWidth(), m_background.GetHeight());
  // The count is rebuilt from zero on each refresh: it is the number of placeholders whose
  // condition holds now, not the number in the data. UpdateItemSlots reads it below, so it must be
  // complete by then.
  m_slotCount = 0;
  for (TButton* button : m_buttons) {
    if (button->IsEmpty()) {
      button->SetActive(false);
      continue;
    }
    // The scroll buttons are left out because their state also depends on the scroll position;
    // UpdateItemSlots decides about them.
    if (button != m_scrollUpButton && button != m_scrollDownButton) button->SetActive(button->EvaluateCondition());
    if (button->GetIntAs<TButtonType>(F::ButtonType) == TButtonType::Placeholder && button->IsActive()) ++m_slotCount;
  }
  // The change comes back through the listener.
  if (m_activeCommandButton && !m_activeCommandButton->IsActive()) InterfaceSelectNextCommand(*this);
  UpdateItemSlots();
  if (TWorldPointer* input = GetWorldPointer(); refreshHover && input) input->RefreshHover();
}

// Marks the matching button and, with propagate set, passes the command on to the current
// character and the game object. An empty command clears the active sprites but is not passed on.
void TGInterface::SetActiveCommand(const TCorObjRef& command, bool propagate) {
  for (TButton* button : m_commandButtons) {
    const bool selected = !command.IsEmpty() && button->Equals(command);
    button->ShowActiveSprite(selected);
    if (selected) m_activeCommandButton = button;
  }
  if (!propagate || command.IsEmpty()) return;
  if (GetWorldScene()) {
    TCorObjRef character = GetWorldScene()->GetCurrentCharacterObject();
    if (!character.IsEmpty()) character.SetLink(F::CharacterActiveCommand, command, false);
  }
  const TCorvantine* registry = GetOwner();
  if (registry) registry->GetGameObjectRef().SetLink(F::GameActiveCommand, command, true);
}

TCorObjRef TGInterface::GetActiveCommand() const {
  return m_activeCommandButton ? TCorObjRef(*m_activeCommandButton) : TCorObjRef();
}

// [SECTION] Opacity and visibility

void TGInterface::SetVisibility(int percent, int milliseconds) {
  // The fade begins at the opacity reached so far, so a new target given halfway through an
  // earlier fade causes no jump.
  m_fadeFrom = m_alpha;
  m_fadeDuration = milliseconds;
  m_fadeTo = static_cast<float>(percent) / 100.0f;
  // With a duration of 0, any elapsed time is enough for UpdateFade, so the new opacity is applied
  // now and not at the next Draw.
  if (milliseconds == 0) UpdateFade();
  m_fadeTimer.Restart();
}

// Draw calls this on each visible frame, so a fade advances by elapsed time and not by frame
// count. Once the target is reached, the early return saves touching the elements.
void TGInterface::UpdateFade() {
  if (m_fadeTo == m_alpha) return;
  const int32_t elapsed = m_fadeTimer.ElapsedMs();
  if (elapsed >= m_fadeDuration) {
    m_alpha = m_fadeTo;
  } else {
    // The duration is above 0 here, since a duration of 0 takes the branch above. Going from 1.0
    // to 0.2 in 500 ms, the value after 250 ms is 1.0 - 0.8 * 250 / 500 = 0.6.
    m_alpha = m_fadeFrom + (m_fadeTo - m_fadeFrom) * static_cast<float>(elapsed) / static_cast<float>(m_fadeDuration);
  }
  const int percent = Percent(m_alpha);
  for (TButton* button : m_buttons) SetEntityAlpha(button->GetEntity(), percent, 0);
  for (TItem* item : m_items) SetEntityAlpha(item->GetEntity(), percent, 0);
}

// Gives the target of the fade, not the opacity drawn at the moment: halfway from 100 to 20 it
// already returns 20.
int TGInterface::GetVisibility() const { return Percent(m_fadeTo); }

void TGInterface::UpdateVisibleFromData() {
  const bool visible = GetBool(F::InterfaceVisible);
  // Only a real change goes on, so calling this repeatedly is cheap. Becoming visible needs a full
  // refresh because hiding has switched the elements off whatever their conditions say.
  if (visible == m_visible) return;
  m_visible = visible;
  if (visible) {
    Refresh(true);
    return;
  }
  for (TButton* button : m_buttons) button->SetActive(false);
  for (TItem* item : m_items) item->SetShown(false, TItemAnimation::Keep);
}

void TGInterface::SetBorder(const std::vector<TPoint>& points) {
  SplitPolygonList(points, m_borderPolygons);
  // An empty border keeps the present rectangle, and HitTest then uses the rectangle alone.
  if (!m_borderPolygons.Empty()) m_rect = PolygonListBounds(m_borderPolygons);
}

// [SECTION] Elements

void TGInterface::SortButtons() {
  SortByOrder(m_buttons);
  SortByOrder(m_actionAreas);
}

// The index maps an object key to a position in m_buttons, so it goes stale when that list is
// reordered, shortened or extended.
void TGInterface::RebuildButtonIndex() {
  m_buttonIndex.Clear();
  for (size_t i = 0; i < m_buttons.size(); ++i) m_buttonIndex.GetOrAdd(m_buttons[i]->GetKey()) = static_cast<int32_t>(i);
}

// Brings the buttons in line with the row's links: buttons no longer listed are deleted, listed
// rows without a button get one. Buttons that stay keep their object and entity.
void TGInterface::SyncElements() {
  std::vector<TCorObjRef> rows;
  GetLinks(F::InterfaceButtons, TLinkOrder::Stored, rows);
  auto listed = [&](const TObjectKey& key) {
    return std::any_of(rows.begin(), rows.end(), [&](const TCorObjRef& row) { return row.GetKey() == key; });
  };
  bool changed = false;
  // Going backwards keeps the positions still to be visited valid when an element is erased.
  for (size_t i = m_buttons.size(); i-- > 0;) {
    TButton* button = m_buttons[i];
    if (listed(button->GetKey())) continue;
    m_buttons.erase(m_buttons.begin() + static_cast<std::ptrdiff_t>(i));
    // Each list and pointer that may hold the button has to let go of it before the delete, or it
    // would be left dangling.
    for (std::vector<TButton*>* list : {&m_actionAreas, &m_commandButtons, &m_placeholders}) Erase(*list, button);
    if (m_scrollUpButton == button) m_scrollUpButton = nullptr;
    if (m_scrollDownButton == button) m_scrollDownButton = nullptr;
    if (m_activeCommandButton == button) m_activeCommandButton = nullptr;
    delete button;
    changed = true;
  }
  TEntityRegistry& registry = GetEntityRegistry();
  for (size_t i = rows.size(); i-- > 0;) {
    const TCorObjRef& row = rows[i];
    const bool known =
        std::any_of(m_buttons.begin(), m_buttons.end(), [&](const TButton* b) { return b->GetKey() == row.GetKey(); });
    if (known) continue;
    if (row.GetIntAs<TButtonType>(F::ButtonType) != TButtonType::ActionArea)
      LOG_ERR(u"only action areas can be created/duplicated");
    registry.SetCurrentParent(static_cast<int>(m_entity));
    auto* button = new TButton(row, this);
    registry.SetCurrentParent(-1);
    m_actionAreas.push_back(button);
    m_buttons.push_back(button);
    changed = true;
  }
  // New buttons were appended at the end, so both lists are put back in order before the positions
  // are indexed.
  SortButtons();
  if (changed) RebuildButtonIndex();
}

// [SECTION] Behaviours and savegames

void TGInterface::AttachBehaviours() {
  std::vector<TCorObjRef> components;
  GetSortedLinks(F::InterfaceComponents, components);
  // Component type comes first, and the stable sort keeps the order from GetSortedLinks among
  // components of one type.
  std::stable_sort(components.begin(), components.end(), [](const TCorObjRef& a, const TCorObjRef& b) {
    return a.GetInt(F::ComponentType) < b.GetInt(F::ComponentType);
  });
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (const TCorObjRef& component : components) {
    if (component.GetIntAs<TComponentType>(F::ComponentType) != TComponentType::Behaviour) continue;
    TScriptRef behaviour = CreateComponentBehaviour(*this, component, m_entity);
    if (!behaviour) continue;
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kBehaviourAwake, 0.0f); });
    // A behaviour joins the list only after its awake call, so the update handlers, which walk
    // this list, do not reach it earlier.
    m_behaviours.push_back(behaviour);
    if (hooks.BehaviourOverrides(behaviour, "InterfaceBehaviour", "Render")) {
      GetEntityRegistry().AddTag<RObjBehRender>(m_entity);
    }
  }
  // The buttons set up their own components last, when the behaviours of the interface are already
  // awake.
  for (TButton* button : m_buttons) button->SetupComponents();
}

void TGInterface::OnUpdateEvent(TGInterface& owner, const UpdateEvent& event) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (const TScriptRef& behaviour : owner.m_behaviours) {
    // The guard wraps each single call and not the loop. Only this event carries a time step; the
    // fixed update passes 0.
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kBehaviourUpdate, event.seconds); });
  }
}

void TGInterface::OnFixedUpdateEvent(TGInterface& owner, const FixedUpdateEvent&) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (const TScriptRef& behaviour : owner.m_behaviours) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kBehaviourFixedUpdate, 0.0f); });
  }
}

// Rebuilds the running state from the loaded row in two steps: first the opacity jumps to the
// saved current value, then a fade from there to the saved target begins.
void TGInterface::RestoreAfterLoad() {
  UpdateVisibleFromData();
  RestartAnimations();
  ReattachAnimations();
  m_fadeFrom = m_alpha;
  m_fadeTo = static_cast<float>(GetInt(F::InterfaceVisibility)) / 100.0f;
  // A duration of 0 makes the next UpdateFade take the saved opacity at once. With 100 saved as
  // current, 0 as target and 1000 ms, the alpha becomes 1.0 here and then falls to 0 over one
  // second.
  m_fadeDuration = 0;
  UpdateFade();
  m_fadeTimer.Restart();
  m_fadeFrom = m_alpha;
  m_fadeTo = static_cast<float>(GetInt(F::InterfaceDestVisibility)) / 100.0f;
  m_fadeDuration = GetInt(F::InterfaceTimeToDestVisibility);
  if (m_fadeDuration == 0) UpdateFade();
  m_fadeTimer.Restart();
  SelectActiveCommandButton();
}

// Also clears the button animations and takes the active tag off the interface's own entity, while
// m_visible and the data row stay untouched.
void TGInterface::DeactivateAll() {
  for (TButton* button : m_buttons) {
    button->SetActive(false);
    button->ClearAnimations();
  }
  for (TItem* item : m_items) item->SetShown(false, TItemAnimation::Keep);
  GetEntityRegistry().Remove<EActive>(m_entity);
}

// Restores only the tag of the interface itself. Buttons and items switched off by DeactivateAll
// come back through a refresh.
void TGInterface::Activate() { GetEntityRegistry().AddTag<EActive>(m_entity); }

void TGInterface::DeleteItems() {
  for (TItem* item : m_items) delete item;
  m_items.clear();
  // The index must be emptied with the list, as its positions would point to items that are gone.
  m_itemIndex.Clear();
}

void TGInterface::RestartAnimations() {
  for (TButton* button : m_buttons) button->RestartAnimation();
  for (TItem* item : m_items) item->RestartAnimation();
}

void TGInterface::ReattachAnimations() {
  for (TButton* button : m_buttons) AttachAnimationOwner(button->GetEntity());
}

// [SECTION] Drawing and hit tests

void TGInterface::Draw() {
  if (!m_visible || IsEmpty()) return;
  UpdateFade();
  TMatrix3 translation;
  translation.SetTranslation(static_cast<float>(m_position.x), static_cast<float>(m_position.y));
  m_background.DrawTransformed(translation, m_alpha, 0xFFFFFFFFu, 1.0f, nullptr);
  const bool withoutMatrix = GetInt(F::InterfaceMatrixId) == 0;
  const bool matrixSwitch = g_useGlobalMatrix;
  // Without a matrix of its own, the interface draws its elements with the global matrix switched
  // off. The earlier value is kept and put back at the end, because the flag is shared with other
  // drawing.
  if (withoutMatrix) g_useGlobalMatrix = false;

  // The items onto their slots, from the last slot down: the k-th active
  // placeholder shows item s + k; a slot without an interaction area gets
  // none, and neither do the slots before it.
  TEntityRegistry& registry = GetEntityRegistry();
  const int64_t s = ScrollPosition();
  const int64_t count = static_cast<int64_t>(m_items.size());
  int64_t slot = m_slotCount - 1;
  // With scroll position 2, 4 active slots and 5 items, slot starts at 3 and candidate at min(6,
  // 5) - 1 = 4. Slot 3 differs from 4 - 2 and stays empty, then slots 2, 1 and 0 take items 4, 3
  // and 2.
  int64_t candidate = std::min<int64_t>(s + m_slotCount, count) - 1;
  for (size_t i = m_buttons.size(); i-- > 0;) {
    TButton* button = m_buttons[i];
    if (button->GetIntAs<TButtonType>(F::ButtonType) != TButtonType::Placeholder || !button->IsActive()) continue;
    const EInteractionArea* area = registry.TryGet<EInteractionArea>(button->GetEntity());
    if (slot == candidate - s && candidate >= 0 && candidate < count && area) {
      TItem* item = m_items[static_cast<size_t>(candidate)];
      item->SetCenter(TPoint(area->bounds.x + area->bounds.width / 2, area->bounds.y + area->bounds.height / 2));
      if (const EParent* parent = registry.TryGet<EParent>(button->GetEntity())) {
        // Half a step above the placeholder's key ties the item to its slot without reaching the
        // next button: a key of 2 gives 2.5.
        SetSortKey(item->GetEntity(), parent->sortKey + 0.5f);
      }
      --candidate;
    }
    --slot;
  }
  // This comes after the loop so that the items are drawn with the centres and sort keys just
  // given to them.
  DrawEntity(m_entity);

  if (GetBool(F::InterfaceDrawActionText)) {
    TTextFonts& fonts = GetTextFonts();
    fonts.SelectFont(GetLink(F::InterfaceActionTextFont), false);
    WString text;
    if (GetWorldCommands()) BuildActionText(*GetWorldCommands()->GetCommandState(), text);
    const TPoint size = fonts.MeasureText(text);
    const TRect rect = GetRect(F::InterfaceActionTextRect);
    const RTransform* transform = registry.TryGet<RTransform>(m_entity);
    fonts.DrawText(transform ? transform->matrix : TMatrix3(), text, 0,
                   TPoint(rect.x + (rect.width >> 1) - (size.x >> 1), rect.y), m_alpha, false);
  }
  if (GetInt(F::InterfaceMatrixId) == 0) g_useGlobalMatrix = matrixSwitch;
}

bool TGInterface::HitTest(const TPoint& point) const {
  // The rectangle and the border polygons are relative to the interface, so the point is moved
  // into the same space first.
  const TPoint local = TPoint::Difference(point, m_position);
  // Without a picture or a border the rectangle is 0 x 0: nothing to hit.
  return m_visible && m_rect.HasArea() && m_rect.Contains(local) &&
         (m_borderPolygons.Empty() || PointInPolygonList(local, m_borderPolygons));
}

uint32_t TGInterface::FindElementAt(const TPoint& point) const {
  if (!m_visible) return kNoEntity;
  TEntityRegistry& registry = GetEntityRegistry();
  const int64_t count = static_cast<int64_t>(m_items.size());
  // The walk runs backwards, so the count starts at the item of the last active slot: 3 slots and
  // scroll position 2 give 3 + 2 - 1 = 4.
  int64_t slot = static_cast<int64_t>(m_slotCount) + ScrollPosition() - 1;
  uint32_t found = kNoEntity;
  // A copy: nothing here changes the registry, but the walk must not depend
  // on that.
  const std::vector<uint32_t> order = registry.Storage<EParent>().Entities();
  for (size_t i = order.size(); i-- > 0;) {
    const uint32_t e = order[i];
    const EParent* parent = registry.TryGet<EParent>(e);
    if (!parent || parent->parent != static_cast<int32_t>(m_entity)) continue;
    const EInteractionArea* area = registry.TryGet<EInteractionArea>(e);
    const RTransform* transform = registry.TryGet<RTransform>(e);
    if (!registry.Has<EActive>(e) || !area || !transform) continue;
    // The third component of 1 makes the translation part of the inverse matrix take effect. The
    // result is the point in the element's own space, where its area is defined.
    const float p[3] = {static_cast<float>(point.x), static_cast<float>(point.y), 1.0f};
    float q[3];
    transform->inverse.TransformVector(p, q);
    const TPoint local(SaturatingFloatToInt(q[0]), SaturatingFloatToInt(q[1]));
    const bool placeholder = registry.Has<EPlaceholder>(e);
    if (area->bounds.Contains(local) && area->polygons && PointInPolygonList(local, *area->polygons)) {
      // The walk goes on after a hit, so where areas overlap the element nearest the front of the
      // storage order wins. A placeholder with an item in its slot answers with the item's entity.
      found = e;
      if (placeholder && slot >= 0 && slot < count) found = m_items[static_cast<size_t>(slot)]->GetEntity();
    }
    // Counts down for each active placeholder, hit or not, to keep slot and placeholder in step.
    if (placeholder) --slot;
  }
  return found;
}

// Looks among the buttons first and then the items. The stored position is checked against the
// list before use, and an unknown key gives kNoEntity.
uint32_t TGInterface::GetButtonEntity(const TCorObjRef& object) const {
  if (const int32_t* index = m_buttonIndex.Find(object.GetKey());
      index && *index >= 0 && *index < static_cast<int32_t>(m_buttons.size())) {
    return m_buttons[static_cast<size_t>(*index)]->GetEntity();
  }
  if (const int32_t* index = m_itemIndex.Find(object.GetKey());
      index && *index >= 0 && *index < static_cast<int32_t>(m_items.size())) {
    return m_items[static_cast<size_t>(*index)]->GetEntity();
  }
  return kNoEntity;
}

// Pairs the active placeholders in list order with the items from the scroll position on. Inactive
// ones use up no item, and an item scrolled out of view gives kNoEntity.
uint32_t TGInterface::FindPlaceholderOfItem(uint32_t itemEntity) const {
  int64_t i = ScrollPosition();
  const int64_t count = static_cast<int64_t>(m_items.size());
  for (const TButton* placeholder : m_placeholders) {
    if (!placeholder->IsActive()) continue;
    if (i >= 0 && i < count && m_items[static_cast<size_t>(i)]->GetEntity() == itemEntity) {
      return placeholder->GetEntity();
    }
    ++i;
  }
  return kNoEntity;
}

// [SECTION] Item slots

int32_t TGInterface::ScrollPosition() const { return GetInt(F::InterfaceItemsScrollPosition); }

// Replaces the item list but keeps the TItem, and so the entity, of each object that stays. The
// order of the new list decides the slots.
void TGInterface::SetItems(const std::vector<TCorObjRef>& list) {
  TEntityRegistry& registry = GetEntityRegistry();
  std::vector<TItem*> old = std::move(m_items);
  std::vector<TItem*> items;
  bool created = false;
  for (const TCorObjRef& object : list) {
    // The old item of the same object, each reused once.
    auto reused = std::find_if(old.begin(), old.end(), [&](const TItem* item) { return item && item->Equals(object); });
    if (reused != old.end()) {
      items.push_back(*reused);
      *reused = nullptr;
      continue;
    }
    registry.SetCurrentParent(static_cast<int>(m_entity));
    auto* item = new TItem(object, true);
    registry.SetCurrentParent(-1);
    // A new item takes on the present opacity here, because UpdateFade does nothing while no fade
    // is running.
    SetEntityAlpha(item->GetEntity(), Percent(m_alpha), 0);
    SetSortKey(item->GetEntity(), 0.0f);
    items.push_back(item);
    created = true;
  }
  for (TItem* item : old) {
    if (!item) continue;
    // The command state is told while the item still exists, since its entity has to be read
    // before the delete.
    if (GetWorldCommands()) ResetCurrentObject(*GetWorldCommands()->GetCommandState(), item->GetEntity());
    delete item;
  }
  m_items = std::move(items);
  m_itemIndex.Clear();
  // If the same object occurs more than once, the index ends up with its last position.
  for (size_t i = 0; i < m_items.size(); ++i) m_itemIndex.GetOrAdd(m_items[i]->GetKey()) = static_cast<int32_t>(i);

  int64_t position = ScrollPosition();
  const int64_t count = static_cast<int64_t>(m_items.size());
  const int64_t step = GetInt(F::InterfaceScrollStepSize);
  if (count == 0) {
    position = 0;
  } else if (step > 0) {
    // Pulled back by whole steps below the count, never below 0.
    if (position >= count) position -= ((position - count) / step + 1) * step;
    if (position < 0) position = 0;
  }
  SetInt(F::InterfaceItemsScrollPosition, static_cast<int>(position), kSetQuiet);
  if (created) UpdateTransformHierarchy();
  UpdateItemSlots();
}

// Shows the items from the scroll position up to the last slot and hides the rest. With 4 slots,
// position 2 and 10 items, items 2 to 5 show, and both scroll buttons may be active if their
// conditions hold.
void TGInterface::UpdateItemSlots() {
  const int64_t s = ScrollPosition();
  const int64_t last = static_cast<int64_t>(m_slotCount) + s - 1;
  const int64_t count = static_cast<int64_t>(m_items.size());
  if (m_scrollUpButton) m_scrollUpButton->SetActive(s > 0 && m_scrollUpButton->EvaluateCondition());
  // Scrolling down is offered only while an item lies beyond the last slot.
  if (m_scrollDownButton) m_scrollDownButton->SetActive(last < count - 1 && m_scrollDownButton->EvaluateCondition());
  for (int64_t i = 0; i < count; ++i) m_items[static_cast<size_t>(i)]->SetShown(s <= i && i <= last, TItemAnimation::Start);
}

// Answers a position written from outside. Unlike SetItems it ignores the step size: position 9
// with 5 items becomes 4, the last item.
void TGInterface::ClampScrollPosition() {
  const int position = ScrollPosition();
  const int count = static_cast<int>(m_items.size());
  if (position < 0 || count == 0) {
    SetInt(F::InterfaceItemsScrollPosition, 0, kSetQuiet);
  } else if (position >= count) {
    SetInt(F::InterfaceItemsScrollPosition, count - 1, kSetQuiet);
  }
  UpdateItemSlots();
}

// [SECTION] THInterface

THInterface::THInterface(const TCorObjRef& interfaceRow) : TGInterface(interfaceRow) {
  // Attaching comes after the base constructor, so field writes made during Setup are not reported
  // here; Setup therefore marks the active command button itself.
  AttachRuntimeObject(this, false);
}

// Detaches before the base destructor deletes the elements, so no field change reaches a half
// destroyed interface.
THInterface::~THInterface() { DetachRuntimeObject(this); }

// Turns changes of the data row into the matching update of the running interface. The new values
// are read from the row, so the second argument is not needed.
void THInterface::OnFieldChanged(int fieldId, TCorvantineObject*) {
  switch (fieldId) {
    case F::InterfaceButtons:
      SyncElements();
      break;
    case F::InterfaceOffset:
    case F::InterfaceDisplacement:
    case F::InterfaceSize:
      if (GetWorldInterfaces()) GetWorldInterfaces()->ArrangeInterfaces(false, this);
      break;
    case F::InterfaceBorder: {
      std::vector<TPoint> points;
      GetPoints(F::InterfaceBorder, points);
      SetBorder(points);
      break;
    }
    case F::InterfaceVisibility:
      // The current opacity applies at once, while a new target below fades over the time stored
      // in the row, which is read at that moment and so has to be written before the target.
      SetVisibility(GetInt(F::InterfaceVisibility), 0);
      break;
    case F::InterfaceDestVisibility:
      SetVisibility(GetInt(F::InterfaceDestVisibility), GetInt(F::InterfaceTimeToDestVisibility));
      break;
    case F::InterfaceVisible:
      // The visible state is updated first so that the arrangement that follows works with the new
      // value.
      UpdateVisibleFromData();
      if (GetWorldInterfaces()) GetWorldInterfaces()->ArrangeInterfaces(true, this);
      break;
    case F::InterfaceActiveCommand:
      SetActiveCommand(GetLink(F::InterfaceActiveCommand), true);
      break;
    case F::InterfaceItemsScrollPosition:
      ClampScrollPosition();
      break;
    default:
      break;
  }
}
