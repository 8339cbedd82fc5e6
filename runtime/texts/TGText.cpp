// On-screen texts: starting with the speaker, the next part with its hooks,
// laying out lines, placing beside the speaker, drawing, stopping, the
// running text list with pause and resume, and the hook names.
//
// [SECTION] The list and the hooks  [SECTION] Construction
// [SECTION] Starting and parts      [SECTION] Layout and place
// [SECTION] Drawing                 [SECTION] Stopping and savegames
// [SECTION] Pause and resume

#include "runtime/texts/TGText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/NumberCast.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "graphicslib/Matrix.h"
#include "lua/host/LuaHookCalls.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/RunningHookName.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TextFonts.h"
#include "scene/SceneView.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldScene.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] The list and the hooks
namespace {

// Holds plain pointers and owns nothing. Each constructor adds its text through Enlist and the
// destructor takes it out, so an entry lives exactly as long as its text.
std::vector<TGText*> g_runningTexts;

const WString kLineBreakTag = u"<br/>";

// Takes the text by value, so the stored field keeps its tags while the caller gets a changed
// copy: "a<br/>b" comes back as "a\nb".
WString WithLineFeeds(WString text) {
  WStringReplace(text, kLineBreakTag, u"\n", true);
  return text;
}

std::vector<TLipSyncPoint> LipSyncOf(const TSText& text) {
  std::vector<TLipSyncPoint> points;
  for (const TSpeechTiming& timing : text.GetTimingPoints()) points.push_back(TLipSyncPoint{timing.time, timing.code});
  return points;
}

// Halves towards minus infinity, where plain division goes towards zero: -3 gives -2 instead of
// -1, while 3 gives 1 and -4 gives -2.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// An object without a registry has no game, and the result is then an empty reference.
TCorObjRef GameOf(const TCorObjRef& object) {
  const TCorvantine* registry = object.GetOwner();
  return registry ? registry->GetGameObjectRef() : TCorObjRef();
}

}  // namespace

const std::vector<TGText*>& GetRunningTexts() { return g_runningTexts; }


// [SECTION] Construction

TGText::TGText() { Enlist(); }

TGText::TGText(const TCorObjRef& activeCopy, const TCorObjRef& text, TGCharacter* speaker, const TCorObjRef& owner,
               int alignment, const TCorObjRef& font, const TPoint& position, TTextFlags flags)
    : TSText(activeCopy, text, GetSoundInterface(), HasFlag(flags, TTextFlags::Timed)),
      m_screenSpace(HasFlag(flags, TTextFlags::ScreenSpace)) {
  // Named before Start, so that the started hook already sees the name on the active copy.
  if (!IsEmpty()) SetName(text.GetNameBuffer());
  // Start runs before Enlist, so a started hook that walks the running text list does not find
  // this text in it yet.
  Start(speaker, owner, alignment, font, position, HasFlag(flags, TTextFlags::Background));
  Enlist();
}

TGText::TGText(const TCorObjRef& activeCopy, const TCorObjRef& text, TTextFlags flags)
    : TSText(activeCopy, text, GetSoundInterface(), HasFlag(flags, TTextFlags::Timed)),
      m_screenSpace(HasFlag(flags, TTextFlags::ScreenSpace)) {
  Enlist();
}

void TGText::Enlist() { g_runningTexts.push_back(this); }

// The order matters. The text leaves the list first, so the stopped hook cannot meet it there. The
// entity is given up both before and after StopText: the second call does nothing unless an entity
// was set again in between. RemoveObject comes last because StopText still reads and writes fields
// of the active copy.
TGText::~TGText() {
  g_runningTexts.erase(std::remove(g_runningTexts.begin(), g_runningTexts.end(), this), g_runningTexts.end());
  DestroyEntity();
  StopText();
  DestroyEntity();
  RemoveObject();
}

// [SECTION] Starting and parts

void TGText::Start(TGCharacter* speaker, const TCorObjRef& owner, int alignment, const TCorObjRef& font,
                   const TPoint& position, bool background) {
  const TCorObjRef game = GameOf(*this);
  int balance = 0;
  if (!speaker) {
    SetLink(F::TextFont, font, true);
    SetPoint(F::TextPosition, position, kSetQuiet);
  } else {
    SetLink(F::TextFont, speaker->GetLink(F::CharacterFont), true);
    // The speech follows the speaker's place in the view: -100 at the left
    // edge, 100 at the right, scaled by the pan factor.
    const TSceneView view = GetCurrentSceneView();
    const int width = view.viewWidth;
    // A view without width would divide by zero below; the balance then stays 0, the middle.
    if (width > 0) {
      // A script's scroll position of NaN passes std::clamp, and the game's
      // pan factor can carry the balance past the int range: both saturate.
      const double x = std::clamp(std::trunc(double(speaker->GetPosition().x) - view.scrollX), 0.0, double(width));
      // With a view 800 wide and the speaker 600 from its left edge, 600 / 4 - 100 gives 50; a pan
      // factor of 50 then makes the balance 25. A speaker outside the view counts as standing at
      // the nearer edge.
      const int t = SaturatingFloatToInt(x / (width / 200.0) - 100.0);
      balance = SaturatingFloatToInt(t * static_cast<double>(game.GetInt(F::SpeakerSoundPanFactor)) / 100.0);
    }
  }
  int output = game.GetInt(F::GameTextOutput);
  // Only an owner from another table than Characters selects the object output. No owner, or a
  // character as owner, keeps the general one, whether or not there is a speaker.
  if (!owner.IsEmpty() && owner.GetKey().tableIndex != T::Characters) output = game.GetInt(F::GameObjectTextOutput);
  Begin(output, balance, speaker ? TCorObjRef(*speaker) : TCorObjRef());
  SetPaused(false);
  SetBool(F::TextBackground, background, kSetIfChanged);
  SetInt(F::TextAlignment, alignment, kSetIfChanged);
  // Set before the started hook runs, because a stop from inside the hook has to find the speaker
  // to release it.
  m_speaker = speaker;
  if (speaker) {
    // The speaker takes precedence over the given owner. This link is also what RestoreAfterLoad
    // uses to find the speaker again.
    SetLink(F::TextOwner, *speaker, true);
  } else if (!owner.IsEmpty()) {
    SetLink(F::TextOwner, owner, true);
  } else {
    ClearLink(F::TextOwner, true);
  }
  if (GetBool(F::TextActive) && !GetTextStartedHandler().empty()) {
    NameRunningHook("TextStartedHook");
    CallLuaHookWithObject(WStringToUtf8(GetTextStartedHandler()).c_str(), *this);
  }
  // The started hook may have stopped this text, which clears m_speaker. Without the second test
  // the speaker would begin talking for a text that is already over.
  if (!speaker || m_speaker != speaker) return;
  TGAnimation* current = speaker->GetCurrentAnimation();
  const bool skeleton = current && current->HasSkeleton();
  // A busy speaker is left alone by a background text only when its current animation has no
  // skeleton. With a skeleton it talks in every case and its walk is not stopped; without one,
  // talking first ends the walk.
  if (speaker->IsBusy() && !skeleton && background) return;
  if (!skeleton) speaker->StopWalk();
  speaker->StartTalking(LipSyncOf(*this), GetSpeechSoundId());
}

void TGText::ShowNextPart() {
  TSText::ShowNextPart();
  // The new part may have another size, so the next Render must place it again even if the speaker
  // has not moved.
  m_placedAtSpeaker = false;
  // A text that ended with its last part takes no new text.
  if (!GetBool(F::TextActive)) return;
  GetNemraRuntimeHooks().CallTextTextHandlers(*this);
  if (!GetTextTextHook().empty()) {
    TArgValue object, result;
    object.SetObjectRef(*this);
    result.Reset(kArgString);
    NameRunningHook("TextTextHook");
    // The hook runs after the Nemra handlers, so its string replaces whatever they set. If the
    // call fails, the current text stays as it is.
    if (CallLuaHook(WStringToUtf8(GetTextTextHook()).c_str(), {&object}, {&result})) {
      SetString(F::TextCurrentText, result.GetString(), kSetIfChanged);
    }
  }
  // An empty part keeps the previous part's lines in m_lines; Render returns on the empty text
  // before it would draw them.
  if (!GetStringW(F::TextCurrentText).empty()) LayoutLines();
}

// [SECTION] Layout and place

void TGText::LayoutLines() {
  m_lines.clear();
  m_lineWidths.clear();
  TTextFonts& fonts = GetTextFonts();
  const TCorObjRef font = GetLink(F::TextFont);
  // Wrapping and measuring below work with the selected font, so the selection has to come first.
  fonts.SelectFont(font, true);
  m_lines.push_back(WithLineFeeds(GetStringW(F::TextCurrentText)));
  // Without automatic line breaks the width limit is the largest int, which leaves only the line
  // feeds to break the text.
  const int width =
      font.GetBool(F::FontAutoLineBreak) ? font.GetInt(F::FontLineWidth) : std::numeric_limits<int>::max();
  // A lone line with line feeds is broken at them too.
  fonts.WrapLines(m_lines, width);
  // Splitting keeps empty lines: "a\n\nb" becomes "a", "" and "b", and a line feed at the end adds
  // an empty last line.
  std::vector<WString> broken;
  for (const WString& line : m_lines) {
    size_t start = 0;
    for (size_t at; (at = line.find(u'\n', start)) != WString::npos; start = at + 1) {
      broken.push_back(line.substr(start, at - start));
    }
    broken.push_back(line.substr(start));
  }
  m_lines.swap(broken);
  // m_lineWidths runs parallel to m_lines and is measured after the split, so that index i means
  // the same line in both when they are drawn.
  for (const WString& line : m_lines) m_lineWidths.push_back(fonts.MeasureText(line).x);
}

void TGText::UpdatePosition() {
  if (!GetTextPositionHook().empty()) {
    TArgValue object, result;
    object.SetObjectRef(*this);
    result.Reset(kArgBool);
    NameRunningHook("TextPositionHook");
    // A true result means the hook has placed the text. m_placedAtSpeaker is then left unset, so
    // for a new part Render asks the hook again on the next frame. Any other result goes on to the
    // automatic placement.
    if (CallLuaHook(WStringToUtf8(GetTextPositionHook()).c_str(), {&object}, {&result}) && result.GetBool()) return;
  }
  if (!m_speaker) return;
  m_placedAtSpeaker = true;
  const TRect a = m_speaker->GetAnimationRect();
  TTextFonts& fonts = GetTextFonts();
  fonts.SelectFont(GetLink(F::TextFont), true);
  const TPoint size = fonts.MeasureLines(m_lines);
  const int w = size.x;
  const int h = size.y;
  const TSceneView view = GetCurrentSceneView();
  TRect v;
  if (GetBool(F::TextBackground)) {
    v = TRect(0, 0, view.sceneWidth, view.sceneHeight);
  } else {
    v = TRect(SaturatingFloatToInt(view.scrollX), SaturatingFloatToInt(view.scrollY), view.viewWidth, view.viewHeight);
  }
  // Right and bottom edges are inclusive: x 100 and width 50 end at 149.
  const int aRight = a.x + a.width - 1;
  const int vRight = v.x + v.width - 1;
  const int vBottom = v.y + v.height - 1;
  TRect t(0, 0, w, h);
  if (a.y - h < 0) {
    // No room above the speaker: beside it, on the side with more room.
    t.x = a.x - v.x > vRight - aRight ? a.x - w : aRight;
    t.y = a.y;
  } else {
    // Centred above the speaker. An animation at x 100, y 200 and 50 wide with a text of 81 by 40
    // gives x = 100 + 25 - 40 = 85 and y = 160.
    t.x = a.x + FloorHalf(a.width) - FloorHalf(w);
    t.y = a.y - h;
  }
  int x = t.x;
  if (t.x < v.x) {
    x = v.x;
  } else if (t.x + w - 1 > vRight) {
    x = vRight - w;
  }
  int y = t.y;
  if (t.y < v.y) {
    y = v.y;
  } else if (t.y + h - 1 > vBottom) {
    y = vBottom - h;
  }
  // TextPosition is the top centre of the block, not its left corner: x 85 with width 81 is stored
  // as 125, the middle of the speaker in the example above.
  SetPoint(F::TextPosition, TPoint(x + w / 2, y), kSetQuiet);
}

// [SECTION] Drawing

void TGText::Render(const TMatrix3& transform, float alpha) {
  if (IsPaused()) return;
  TTextFonts& fonts = GetTextFonts();
  // The fonts object is shared, so the selection is made again for each drawing instead of relying
  // on an earlier one.
  fonts.SelectFont(GetLink(F::TextFont), true);
  if (WithLineFeeds(GetStringW(F::TextCurrentText)).empty()) return;
  if (m_speaker) {
    const TCorObjRef scene = m_speaker->GetLink(F::CharacterScene);
    if (!scene.Equals(GameOf(*this).GetLink(F::GameCurrentScene))) return;
  }
  // A busy speaker may be moving, so its text is placed anew each frame; an idle one is placed
  // once per part. Without a speaker the call only gives the position hook its chance.
  if (!m_speaker || m_speaker->IsBusy() || !m_placedAtSpeaker) UpdatePosition();
  TPoint position = GetPoint(F::TextPosition);
  // Scales the local copy only; the stored TextPosition keeps its unscaled value.
  if (m_screenSpace) position.ScaleBy(transform.m[0]);
  // The speaker's own colour component decides the opacity, so the text fades together with the
  // character and the passed alpha is ignored.
  if (m_speaker) {
    if (const RColor* colour = GetEntityRegistry().TryGet<RColor>(m_speaker->GetEntity())) alpha = colour->alpha;
  }
  const int alignment = GetInt(F::TextAlignment);
  bool handled = false;
  GetNemraRuntimeHooks().CallTextRenderHandlers(*this, m_lines, m_lineWidths, position, alignment, alpha, handled);
  if (!GetTextRenderHook().empty()) {
    std::vector<TUtf8Buffer> lines;
    for (const WString& line : m_lines) lines.emplace_back(line);
    TArgValue object, lineList, widthList, place, align, opacity, result;
    object.SetObjectRef(*this);
    lineList.SetStringList(lines);
    widthList.SetIntList(std::vector<int32_t>(m_lineWidths.begin(), m_lineWidths.end()));
    place.SetPoint(position);
    align.SetInt(alignment);
    opacity.SetFloat(alpha);
    result.Reset(kArgBool);
    NameRunningHook("TextRenderHook");
    const TArgList args = {&object, &lineList, &widthList, &place, &align, &opacity};
    // The hook is called even if a Nemra handler has already drawn the text, and its result
    // replaces theirs: false brings the normal drawing back. A failed call leaves the handlers'
    // answer in force.
    if (CallLuaHook(WStringToUtf8(GetTextRenderHook()).c_str(), args, {&result})) {
      handled = result.GetBool();
    }
  }
  if (handled) return;
  fonts.DrawLines(transform, m_lines, m_lineWidths, alignment, position, alpha,
                  FlagIf(!m_positionFromData, TTextLinesFlags::KeepOnScreen) |
                      FlagIf(m_screenSpace, TTextLinesFlags::UntransformedPosition));
}

// [SECTION] Stopping and savegames

void TGText::StopText() {
  // The hook runs before anything is torn down, so a script still sees an active text with its
  // speaker and owner.
  if (GetBool(F::TextActive) && !GetTextStoppedHandler().empty()) {
    NameRunningHook("TextStoppedHook");
    CallLuaHookWithObject(WStringToUtf8(GetTextStoppedHandler()).c_str(), *this);
  }
  TSText::Stop();
  // Clearing m_speaker lets the destructor run these steps again after Stop without forcing the
  // character to stand a second time. An owner link set without a speaker is kept.
  if (TGCharacter* speaker = m_speaker) {
    m_speaker = nullptr;
    speaker->SetStanding();
    ClearLink(F::TextOwner, true);
  }
}

void TGText::Stop() {
  StopText();
  DestroyEntity();
}

void TGText::DestroyEntity() {
  const uint32_t entity = m_entity;
  m_entity = kNoEntity;
  if (entity == kNoEntity) return;
  TEntityRegistry& registry = GetEntityRegistry();
  if (!registry.IsAlive(entity)) return;
  const RText* text = registry.TryGet<RText>(entity);
  // The entity may carry another text's RText by now, so the component is removed only if it still
  // points here.
  if (text && text->text == this) registry.Remove<RText>(entity);
}

void TGText::SaveElapsedTime() { SetInt(F::TextTimeElapsed, GetElapsed(), kSetIfChanged); }

// Lays out the saved current text directly instead of calling ShowNextPart, so the part does not
// advance and the text handlers do not change it twice. The speaker is found again but not set
// talking here.
void TGText::RestoreAfterLoad() {
  m_placedAtSpeaker = false;
  SetPaused(false);
  SetElapsed(GetInt(F::TextTimeElapsed));
  m_speaker = nullptr;
  const TCorObjRef owner = GetLink(F::TextOwner);
  if (!owner.IsEmpty() && owner.GetKey().tableIndex == T::Characters && GetWorldScene()) {
    m_speaker = GetWorldScene()->FindCharacterOrCurrent(owner);
  }
  LayoutLines();
}

// [SECTION] Pause and resume

void PauseAllTexts() {
  for (TGText* text : g_runningTexts) text->SetPaused(true);
}

void ResumeTalkingAll() {
  // Loops over a copy, so that a text added or removed while a speaker starts talking cannot
  // invalidate the iteration.
  for (TGText* text : std::vector<TGText*>(g_runningTexts)) {
    if (!text->IsPaused()) continue;
    TGCharacter* speaker = text->GetSpeaker();
    if (speaker && !speaker->IsBusy()) speaker->StartTalking(LipSyncOf(*text), text->GetSpeechSoundId());
    text->SetPaused(false);
  }
}

void ResumeTalkingOnScene(TGScene* shown) {
  if (shown == nullptr) return;
  const TCorObjRef& scene = shown->GetDataObject();
  for (TGText* text : std::vector<TGText*>(g_runningTexts)) {
    TGCharacter* speaker = text->GetSpeaker();
    // Unlike ResumeTalkingAll, this neither checks nor changes the pause state; it only restarts
    // the talking of idle speakers on the given scene.
    if (speaker && !speaker->IsBusy() && speaker->GetLink(F::CharacterScene).Equals(scene)) {
      speaker->StartTalking(LipSyncOf(*text), text->GetSpeechSoundId());
    }
  }
}

// [SECTION] THText

THText::THText(const TCorObjRef& activeCopy, const TCorObjRef& text, TGCharacter* speaker, const TCorObjRef& owner,
               int alignment, const TCorObjRef& font, const TPoint& position, TTextFlags flags)
    : TGText(activeCopy, text, speaker, owner, alignment, font, position, flags) {
  // Attached only after the base constructor has run Start, so the position written there does not
  // count as one set from outside.
  TCorObjRef::AttachRuntimeObject(this, false);
}

THText::THText(const TCorObjRef& activeCopy, const TCorObjRef& text, TTextFlags flags)
    : TGText(activeCopy, text, flags) {
  TCorObjRef::AttachRuntimeObject(this, false);
}

// Detached before the base destructor stops the text and removes its row, so those changes no
// longer reach an object that is partly destroyed.
THText::~THText() { TCorObjRef::DetachRuntimeObject(this); }

void THText::OnFieldChanged(int fieldId, TCorvantineObject*) {
  // From then on Render draws without KeepOnScreen; this handler never takes the mark back.
  if (fieldId == F::TextPosition) m_positionFromData = true;
}
