// TDialogBox: building the lines of a dialog's choices, their used state and
// tests, drawing, hover, scrolling, and running a choice as the dialog
// action.
//
// [SECTION] Build and close  [SECTION] Used state and tests
// [SECTION] Drawing           [SECTION] Hover and scrolling
// [SECTION] Running a choice

#include "runtime/texts/TDialogBox.h"

#include <algorithm>

#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "graphicslib/Matrix.h"
#include "runtime/RunningActions.h"
#include "runtime/texts/TextFonts.h"
#include "runtime/texts/TextLanguages.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/ObjectActivity.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The wheel scrolls at most one step in this many milliseconds.
constexpr int kWheelIntervalMs = 10;
// Parent walks stop here (parents never form cycles in a sound game).
constexpr int kMaxOwnerDepth = 1024;

constexpr TActivityFields kDialogPartActivityFields{F::DialogPartCondition, F::DialogPartConditionNegate,
                                                    F::DialogPartValue, F::DialogPartValueInt,
                                                    F::DialogPartValueOperator};

int32_t Bottom(const TRect& rect) { return rect.GetBottom(); }

// At least one part of the dialog is available (conditions are not tested).
bool HasChoices(const TCorObjRef& dialog) {
  std::vector<TCorObjRef> parts;
  dialog.GetSortedLinks(F::DialogDialogParts, parts);
  return std::any_of(parts.begin(), parts.end(),
                     [](const TCorObjRef& part) { return part.GetBool(F::DialogPartAvailable); });
}

}  // namespace

// [SECTION] Build and close

void TDialogBox::Close() {
  m_dialog.Reset();
  m_lines.clear();
  m_linePositions.clear();
  m_lineOptions.clear();
  m_lineUsed.clear();
  m_options.clear();
  m_activeOption = -1;
  m_scrollPosition = 0;
}

void TDialogBox::Build(const TCorObjRef& dialog) {
  // The arrow flags and the script flag keep their values.
  Close();
  if (dialog.IsEmpty()) return;
  m_dialog = dialog;
  m_character = GetWorldScene() ? GetWorldScene()->GetCurrentCharacterObject() : TCorObjRef();

  m_activeFont = m_character.GetLink(F::CharacterActiveDialogFont);
  m_inactiveFont = m_character.GetLink(F::CharacterInactiveDialogFont);
  m_activeUsedFont = m_character.GetLink(F::CharacterActiveUsedDialogFont);
  m_inactiveUsedFont = m_character.GetLink(F::CharacterInactiveUsedDialogFont);
  m_area = m_character.GetRect(F::CharacterDialogArea);
  m_scrollUpActive = m_character.GetSprite(F::CharacterDialogActiveScrollUp);
  m_scrollUpInactive = m_character.GetSprite(F::CharacterDialogInactiveScrollUp);
  m_scrollDownActive = m_character.GetSprite(F::CharacterDialogActiveScrollDown);
  m_scrollDownInactive = m_character.GetSprite(F::CharacterDialogInactiveScrollDown);
  m_background = m_character.GetSprite(F::CharacterDialogSprite);
  m_verticalSpace = m_character.GetInt(F::CharacterDialogVerticalSpace);
  // The arrows load now; the background when it is first drawn.
  for (TPictureIO* arrow : {&m_scrollUpActive, &m_scrollUpInactive, &m_scrollDownActive, &m_scrollDownInactive}) {
    arrow->EnsureTexture(TPictureLoadMode::kCachedTexture);
  }
  if (m_area.y == -1 || Bottom(m_area) <= m_area.y) {
    const TPoint size = GetWorldState() ? GetWorldState()->GetGameSize() : TPoint();
    m_area = TRect(0, 0, size.x, size.y);
  }

  TTextFonts& fonts = GetTextFonts();
  fonts.SelectFont(m_inactiveFont, false);
  std::vector<TCorObjRef> parts;
  dialog.GetSortedLinks(F::DialogDialogParts, parts);
  int32_t choice = 0;
  for (const TCorObjRef& part : parts) {
    const bool shown = IsPartActive(part);
    if (!part.GetBool(F::DialogPartAvailable) || !shown) continue;
    const bool used = IsPartUsed(part);
    WString text = TextInCurrentLanguage(part.GetLink(F::DialogPartText));
    WStringReplace(text, u"<br/>", u"\n", true);
    ResolveValueTags(text, dialog.GetOwner());
    if (text.size() >= 2) {
      const size_t tag = text.find(u"<p");
      if (tag != WString::npos) text.erase(tag);
    }
    std::vector<WString> lines{text};
    fonts.WrapLines(lines, m_area.width);
    for (WString& line : lines) {
      m_lines.push_back(std::move(line));
      m_linePositions.push_back(TRect());
      m_lineOptions.push_back(choice);
      m_lineUsed.push_back(used);
    }
    m_options.push_back(part);
    ++choice;
  }

  // The pen goes down a line height within a choice and a line height and
  // the vertical space between choices.
  const int lineHeight = fonts.GetLineHeight();
  TPoint pen(m_area.x, m_area.y);
  int32_t group = 0;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const TPoint size = fonts.MeasureText(m_lines[i]);
    m_linePositions[i] = TRect(pen.x, pen.y, size.x, size.y);
    if (i + 1 < m_lines.size()) {
      const int32_t next = m_lineOptions[i + 1];
      pen.y += next == group ? lineHeight : lineHeight + m_verticalSpace;
      group = next;
    }
  }
  UpdateScrollFlags();
}

void TDialogBox::UpdateScrollFlags() {
  m_canScrollUp = m_scrollPosition > 0;
  m_canScrollDown = !m_linePositions.empty() && Bottom(m_linePositions.back()) > Bottom(m_area);
}

// [SECTION] Used state and tests

bool TDialogBox::IsPartActive(const TCorObjRef& part) const {
  return EvaluateConditionAndValue(part, kDialogPartActivityFields);
}

bool TDialogBox::IsPartUsed(const TCorObjRef& part) const {
  if (!part.GetBool(F::DialogPartUsed)) return false;
  // The reachable dialogs, each once; the queue grows while it is walked.
  std::vector<TCorObjRef> queue;
  const TCorObjRef first = part.GetLink(F::DialogPartNextDialog);
  if (!first.IsEmpty()) queue.push_back(first);
  for (size_t i = 0; i < queue.size(); ++i) {
    std::vector<TCorObjRef> parts;
    queue[i].GetSortedLinks(F::DialogDialogParts, parts);
    for (const TCorObjRef& below : parts) {
      if (!below.GetBool(F::DialogPartAvailable) || !IsPartActive(below)) continue;
      const TCorObjRef next = below.GetLink(F::DialogPartNextDialog);
      if (!next.IsEmpty() &&
          std::none_of(queue.begin(), queue.end(), [&](const TCorObjRef& d) { return d.Equals(next); })) {
        queue.push_back(next);
      }
      if (!below.GetBool(F::DialogPartUsed)) return false;
    }
  }
  return true;
}

TCorObjRef TDialogBox::FindOwningCharacter(const TCorObjRef& object) {
  TCorObjRef current = object;
  for (int depth = 0; depth < kMaxOwnerDepth && !current.IsEmpty(); ++depth) {
    if (current.GetKey().tableIndex == T::Characters) return current;
    current = current.GetParent();
  }
  return TCorObjRef();
}

// [SECTION] Drawing

bool TDialogBox::IsLineVisible(size_t line) const {
  if (line >= m_linePositions.size()) return false;
  const TRect& rect = m_linePositions[line];
  return rect.y >= m_area.y && Bottom(rect) <= Bottom(m_area);
}

const TCorObjRef& TDialogBox::LineFont(size_t line) const {
  const bool active = m_lineOptions[line] == m_activeOption && !m_overScrollUp && !m_overScrollDown;
  if (m_lineUsed[line]) {
    const TCorObjRef& used = active ? m_activeUsedFont : m_inactiveUsedFont;
    if (!used.IsEmpty()) return used;
  }
  return active ? m_activeFont : m_inactiveFont;
}

void TDialogBox::Draw() {
  TMatrix3 identity;
  m_background.DrawTransformed(identity, 1.0f, 0xFFFFFFFFu, 1.0f, nullptr);
  TTextFonts& fonts = GetTextFonts();
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (!IsLineVisible(i)) continue;
    fonts.SelectFont(LineFont(i), false);
    fonts.DrawText(identity, m_lines[i], 0, m_linePositions[i].GetPosition(), 1.0f, false);
  }
  if (m_canScrollUp) {
    (m_overScrollUp ? m_scrollUpActive : m_scrollUpInactive).DrawTransformed(identity, 1.0f, 0xFFFFFFFFu, 1.0f, nullptr);
  }
  if (m_canScrollDown) {
    (m_overScrollDown ? m_scrollDownActive : m_scrollDownInactive)
        .DrawTransformed(identity, 1.0f, 0xFFFFFFFFu, 1.0f, nullptr);
  }
}

// [SECTION] Hover and scrolling

namespace {

// Whether the point lies on the picture: an arrow without a picture (its
// rectangle 0 x 0) lies nowhere.
bool IsOverPicture(const TPictureIO& picture, const TPoint& point) {
  const TRect rect(picture.GetPosition().x, picture.GetPosition().y, picture.GetWidth(), picture.GetHeight());
  return rect.HasArea() && rect.Contains(point);
}

}  // namespace

void TDialogBox::UpdateHover(const TPoint& cursor) {
  m_overScrollUp = m_canScrollUp && IsOverPicture(m_scrollUpActive, cursor);
  m_overScrollDown = m_canScrollDown && IsOverPicture(m_scrollDownActive, cursor);
  int32_t found = -1;
  if (m_area.Contains(cursor)) {
    for (size_t i = 0; i < m_lines.size(); ++i) {
      if (IsLineVisible(i) && m_linePositions[i].Contains(cursor)) {
        found = m_lineOptions[i];
        break;
      }
    }
  }
  // A choice set by a script stays while the cursor points at none.
  if (!m_activeSetByScript || found != -1) {
    m_activeSetByScript = false;
    m_activeOption = found;
  }
}

void TDialogBox::ScrollByWheel(TMouseKind mouseKind) {
  if (m_wheelTimer.ElapsedMs() < kWheelIntervalMs) return;
  if (mouseKind == TMouseKind::WheelUp && m_canScrollUp) m_overScrollUp = true;
  if (mouseKind == TMouseKind::WheelDown && m_canScrollDown) m_overScrollDown = true;
  if (m_overScrollUp || m_overScrollDown) SelectPart();
  m_wheelTimer.Restart();
}

void TDialogBox::MoveLines(int64_t dy) {
  // Scripts may scroll anywhere: the positions wrap in 32 bits.
  for (TRect& rect : m_linePositions) rect.y = static_cast<int32_t>(static_cast<uint32_t>(rect.y + dy));
}

void TDialogBox::SetScrollPosition(int32_t position) {
  TTextFonts& fonts = GetTextFonts();
  fonts.SelectFont(m_inactiveFont, false);
  const int64_t step = static_cast<int64_t>(fonts.GetLineHeight()) + m_verticalSpace;
  MoveLines(-(static_cast<int64_t>(position) - m_scrollPosition) * step);
  m_scrollPosition = position;
  UpdateScrollFlags();
}

void TDialogBox::SetActiveOption(int32_t index) {
  m_overScrollUp = false;
  m_overScrollDown = false;
  m_activeSetByScript = true;
  m_activeOption = index;
  if (m_lines.empty()) return;
  auto first = std::find(m_lineOptions.begin(), m_lineOptions.end(), index);
  if (first != m_lineOptions.end() && first - m_lineOptions.begin() < m_scrollPosition) {
    // The choice index, as scripts have always seen it.
    SetScrollPosition(index);
    return;
  }
  auto last = std::find(m_lineOptions.rbegin(), m_lineOptions.rend(), index);
  if (last == m_lineOptions.rend()) return;
  const size_t line = static_cast<size_t>(m_lineOptions.rend() - last) - 1;
  // Down one step at a time until the last line fits; a step that does not
  // lower the line (no line height and space) ends it.
  while (Bottom(m_linePositions[line]) > Bottom(m_area)) {
    const int32_t before = Bottom(m_linePositions[line]);
    SetScrollPosition(m_scrollPosition + 1);
    if (Bottom(m_linePositions[line]) >= before) break;
  }
}

void TDialogBox::SelectPart() {
  const int32_t count = GetLineCount();
  if (m_overScrollUp) {
    if (count > 0 && m_scrollPosition > 0 && m_scrollPosition <= count) {
      const int64_t step = static_cast<int64_t>(m_linePositions[m_scrollPosition - 1].height) + m_verticalSpace;
      MoveLines(step);
      --m_scrollPosition;
      UpdateScrollFlags();
    }
    return;
  }
  if (m_overScrollDown) {
    if (count > 0 && m_scrollPosition >= 0 && m_scrollPosition < count) {
      const int64_t step = static_cast<int64_t>(m_linePositions[m_scrollPosition].height) + m_verticalSpace;
      MoveLines(-step);
      ++m_scrollPosition;
      UpdateScrollFlags();
    }
    return;
  }
  if (m_activeOption >= 0 && m_activeOption < static_cast<int32_t>(m_options.size())) RunChoice();
}

// [SECTION] Running a choice

namespace {

// A new part appended to the action with a link and a command; written
// quietly (the action does not run yet).
TCorObjRef AddActionPart(TCorvantine& registry, const TCorObjRef& action, const TCorObjRef& link,
                         TActionCommand command) {
  TCorObjRef part = registry.CreateObject(T::ActionParts, action, F::ActionActionParts, true);
  part.SetLink(F::ActionPartLink, link, false);
  part.SetInt(F::ActionPartCommand, command, kSetQuiet);
  return part;
}

}  // namespace

void TDialogBox::RunChoice() {
  TCorvantine* registry = m_dialog.GetOwner();
  if (!registry) return;
  const TCorObjRef owner = FindOwningCharacter(m_dialog);
  const TCorObjRef part = m_options[static_cast<size_t>(m_activeOption)];
  if (part.GetBool(F::DialogPartRemove)) TCorObjRef(part).SetBool(F::DialogPartAvailable, false, kSetQuiet);
  TCorObjRef(part).SetBool(F::DialogPartUsed, true, kSetIfChanged);

  // The one dialog action: made on the first choice, emptied on each next.
  TCorObjRef game = registry->GetGameObjectRef();
  TCorObjRef action = game.GetLink(F::GameDialogAction);
  if (action.IsEmpty()) {
    action = registry->CreateObject(T::Actions, game, F::GameDialogAction, true);
  } else {
    std::vector<TCorObjRef> old;
    action.GetLinks(F::ActionActionParts, TLinkOrder::Stored, old);
    for (const TCorObjRef& oldPart : old) action.RemoveLink(F::ActionActionParts, oldPart.GetKey(), false);
  }
  for (int source : {F::DialogPartAction, F::DialogPartLinkedAction}) {
    std::vector<TCorObjRef> parts;
    part.GetLink(source).GetSortedLinks(F::ActionActionParts, parts);
    for (const TCorObjRef& copied : parts) registry->DeepCopyObject(copied, action, F::ActionActionParts);
  }

  std::vector<TCorObjRef> written;
  action.GetSortedLinks(F::ActionActionParts, written);
  const bool alreadyScripted = !written.empty() && written.front().GetLink(F::ActionPartLink).Equals(part);
  if (!alreadyScripted) {
    // The answer, then the choice's own text, each moved to the front: the
    // character speaks first, the owner answers.
    const TCorObjRef answer = part.GetLink(F::DialogPartAnswerText);
    if (!answer.IsEmpty()) {
      TCorObjRef say = AddActionPart(*registry, action, answer, TActionCommand::ShowText);
      if (!owner.IsEmpty()) {
        say.SetLink(F::ActionPartAltLink, owner, false);
        say.Move(TMoveKind::ToFront);
      }
    }
    const TCorObjRef choiceText =
        part.GetLink(part.GetBool(F::DialogPartUseAltText) ? F::DialogPartAltText : F::DialogPartText);
    if (!choiceText.IsEmpty()) {
      TCorObjRef say = AddActionPart(*registry, action, choiceText, TActionCommand::ShowText);
      if (!m_character.IsEmpty()) {
        say.SetLink(F::ActionPartAltLink, m_character, false);
        say.Move(TMoveKind::ToFront);
      }
    }
    TCorObjRef nextDialog = part.GetLink(F::DialogPartNextDialog);
    if (nextDialog.IsEmpty() || !HasChoices(nextDialog)) {
      nextDialog.Reset();
      const int back = part.GetInt(F::DialogPartReturn);
      if (back == kDialogReturnToSame && HasChoices(m_dialog)) {
        nextDialog = m_dialog;
      } else if (back == kDialogReturnToSame || back == kDialogReturnToUpper) {
        const TCorObjRef upper = m_dialog.GetParent().GetParent();
        if (!upper.IsEmpty() && upper.GetKey().tableIndex == T::Dialogs && HasChoices(upper)) nextDialog = upper;
      }
    }
    if (!nextDialog.IsEmpty())
      AddActionPart(*registry, action, nextDialog, TActionCommand::StartDialog).Move(TMoveKind::ToBack);
  }

  AddRunningAction(action);
  if (TTextControl* texts = GetTextControl()) {
    texts->EndDialog();
  } else {
    Close();
  }
}
