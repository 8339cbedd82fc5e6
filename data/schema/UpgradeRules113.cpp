// The upgrade rules of game data older than version 113: the format changes
// made from version 99 up to 112, each applied in place to the objects of
// its table.
#include <algorithm>
#include <optional>
#include <string>

#include "data/schema/DialogOperations.h"
#include "data/schema/UpgradeSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace upgrade_detail {
namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, because an empty one is found at every
// position and the loop would not end.
void ReplaceAll(WString& text, const WString& what, const WString& with) {
  for (size_t at = text.find(what); at != WString::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// Both targets are read before either link is written; otherwise the second write would put back
// the value that the first one had just stored.
void SwapLinks(TCorObjRef part, int a, int b) {
  TCorObjRef first = part.GetLink(a);
  TCorObjRef second = part.GetLink(b);
  part.SetLink(a, second, false);
  part.SetLink(b, first, false);
}

void SetKind(TCorObjRef part, int kind) { part.SetInt(F::ActionPartCommand, kind, kQuiet); }

// ---- below 100 ------------------------------------------------------------

void Below100(TCorvantine& registry) {
  for (TCorObjRef& c : TableObjects(registry, T::Characters)) {
    c.SetInt(F::CharacterVisibility, 100, kQuiet);
    c.SetInt(F::CharacterDestVisibility, 100, kQuiet);
  }
  for (TCorObjRef& o : TableObjects(registry, T::Objects)) {
    o.SetInt(F::ObjectVisibility, 100, kQuiet);
    o.SetInt(F::ObjectDestVisibility, 100, kQuiet);
  }
  for (TCorObjRef& s : TableObjects(registry, T::Scenes)) s.SetInt(F::SceneBrightness, 100, kQuiet);
  for (TCorObjRef& b : TableObjects(registry, T::Buttons)) {
    // The old type has to be saved in the command type before the next line overwrites it with the
    // action. A button with type 2 and action 5 ends with command type 2 and type 5.
    b.SetInt(F::ButtonCommandType, b.GetInt(F::ButtonType), kQuiet);
    b.SetInt(F::ButtonType, b.GetInt(F::ButtonAction), kQuiet);
    b.SetBool(F::ButtonUseOnCurrentCharacter, b.GetBool(F::ButtonUseOnOwnCharacter), kQuiet);
  }
  for (TCorObjRef& d : TableObjects(registry, T::DialogParts)) {
    // The old field held the value the condition must have, the new one whether to negate it, so
    // true becomes false and the other way round.
    d.SetBool(F::DialogPartConditionNegate, !d.GetBool(F::DialogPartConditionValue), kQuiet);
  }
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    // These numbers are the kinds as version 99 used them. Kinds 97 and 119 are swapped here
    // together with 31 because Below102 and Below105 later turn both into 31, after which they
    // could no longer be told apart from parts that are already swapped.
    switch (p.GetInt(F::ActionPartCommand)) {
      case 11:
        SetKind(p, 59);
        break;
      case 31:
      case 50:
      case 81:
      case 97:
      case 119:
        SwapLinks(p, F::ActionPartLink, F::ActionPartAltLink);
        break;
      case 80:
        p.SetLink(F::ActionPartLink, p.GetLink(F::ActionPartAltLink), false);
        p.ClearLink(F::ActionPartAltLink, false);
        break;
      default:
        break;
    }
  }
  for (TCorObjRef& f : TableObjects(registry, T::Fonts)) {
    const WString alphabet = f.GetStringW(F::FontAlphabet);
    const size_t a = alphabet.find(u'a');
    // The space gets the width of the letter 'a', or of the first letter when the alphabet has no
    // 'a'. In the alphabet "ABCabc" that is letter 3; if only three rectangles are stored, index 3
    // does not exist and the width becomes 10.
    const size_t i = a == WString::npos ? 0 : a;
    std::vector<TRect> letters;
    f.GetRects(F::FontLetters, letters);
    f.SetInt(F::FontSpaceWidth, letters.size() > i ? letters[i].width : 10, kQuiet);
  }
  TCorObjRef game = registry.GetGameObjectRef();
  game.SetInt(F::GameSceneComposedFiles, 0, kQuiet);
  game.SetInt(F::GameCharacterComposedFiles, 0, kQuiet);
  game.SetInt(F::GameMovieComposedFiles, 0, kQuiet);
  game.SetBool(F::GameKeepCharacterSpritesDuringMenus, true, kQuiet);
  for (TCorObjRef& i : TableObjects(registry, T::Interfaces)) i.SetBool(F::InterfaceVisible, true, kQuiet);
  game.SetBool(F::GameAutoHideInterfacesInMenu, true, kQuiet);
  game.SetInt(F::GameDisableInteractionDuringAnim, 1, kNotify);
  WString about = game.GetStringW(F::GameAbout);
  ReplaceAll(about, u"<br>", u"<br/>");
  game.SetString(F::GameAbout, about, kNotify);
  for (TCorObjRef& t : TableObjects(registry, T::TextLanguages)) {
    WString text = t.GetStringW(F::TextLanguageText);
    if (text.empty()) continue;
    ReplaceAll(text, u"<br>", u"<br/>");
    // Trailing blanks and line feeds go, but at least one character stays: "a \n" becomes "a", and
    // a text of three blanks becomes a single blank, not an empty text.
    if (text.size() > 1 && (text.back() == u' ' || text.back() == u'\n')) {
      size_t end = text.size();
      while (end > 1 && (text[end - 1] == u' ' || text[end - 1] == u'\n')) --end;
      text.resize(end);
    }
    t.SetString(F::TextLanguageText, text, kNotify);
  }
  for (TCorObjRef& c : TableObjects(registry, T::Cursors)) {
    // Both animations of a cursor take over its hotspot as their centre. Below113 sets the centre
    // of other animations to 0,0 but leaves out those of cursors, so this value survives.
    const TPoint hotspot = c.GetPoint(F::CursorHotspot);
    for (int field : {F::CursorActiveAnimation, F::CursorInactiveAnimation}) {
      TCorObjRef animation = c.GetLink(field);
      if (animation.IsEmpty()) continue;
      animation.SetPoint(F::AnimationCenter, hotspot, kNotify);
      animation.SetInt(F::AnimationNumberOfLoops, 0, kNotify);
    }
  }
}

// ---- below 101 to below 106: action-part kinds merged into fewer kinds -----

void Below101(TCorvantine& registry) {
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    const int kind = p.GetInt(F::ActionPartCommand);
    // Four kinds become two, with the choice moved into ActionPartInt: 1 gives 139 with 1, 2 gives
    // 139 with 0, 3 gives 140 with 1 and 4 gives 140 with 0. Below109 inverts this number
    // afterwards.
    if (kind >= 1 && kind <= 4) {
      SetKind(p, kind <= 2 ? 139 : 140);
      p.SetInt(F::ActionPartInt, (kind == 1 || kind == 3) ? 1 : 0, kQuiet);
    }
  }
  TCorObjRef game = registry.GetGameObjectRef();
  // Replaces the 1 that Below100 sets: data of version 99 passes through both rules and ends with
  // 0.
  game.SetInt(F::GameDisableInteractionDuringAnim, 0, kQuiet);
  // Below171 keeps the action of this mouse setting for 3 and for 4, so the change does not cost
  // the game its linked action.
  if (IntIfPresent(game, F::GameLeftMouseHolding) == 3) game.SetInt(F::GameLeftMouseHolding, 4, kQuiet);
}

// Kind 97 joins 31 and kind 96 joins 47, and parts that already had the target kind get the same
// 0. Below105 later adds 119 and 120 to these kinds with a 1. This rule has to come first, or it
// would reset that 1 to 0.
void Below102(TCorvantine& registry) {
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    switch (p.GetInt(F::ActionPartCommand)) {
      case 97:
        SetKind(p, 31);
        [[fallthrough]];
      case 31:
        p.SetInt(F::ActionPartInt, 0, kQuiet);
        break;
      case 96:
        SetKind(p, 47);
        [[fallthrough]];
      case 47:
        p.SetInt(F::ActionPartAltInt2, 0, kQuiet);
        break;
      default:
        break;
    }
  }
}

void Below103(TCorvantine& registry) {
  for (TCorObjRef& o : TableObjects(registry, T::Objects)) {
    if (!o.GetBool(F::ObjectIsItem)) continue;
    for (TCorObjRef& action : StoredLinks(o, F::ObjectActions)) {
      // The type is read once, so both tests see the old value. Only actions of objects marked as
      // items are changed.
      const int type = action.GetInt(F::ActionExecutionType);
      if (type == 6) action.SetInt(F::ActionExecutionType, 17, kQuiet);
      if (type == 3) action.SetInt(F::ActionExecutionType, 20, kQuiet);
    }
  }
}

// Moves the action of each dialog part from the old link to the new one. How depends on ownership:
// an action that the part owns is replaced by a copy, one that lives elsewhere is merely linked
// again.
void Below104(TCorvantine& registry) {
  for (TCorObjRef& d : TableObjects(registry, T::DialogParts)) {
    TCorObjRef action = d.GetLink(F::DialogPartAction);
    if (action.IsEmpty()) continue;
    // Name and type are set before the branch, so a copy made below already carries them.
    action.SetName(d.GetNameBuffer());
    action.SetInt(F::ActionExecutionType, 5, kQuiet);
    TCorObjRef parent = action.GetParent();
    // The part owns the action only when it is the action's parent through this very field. An
    // action that hangs on the same part through another field takes the other branch.
    if (!parent.IsEmpty() && parent.Equals(d) && action.GetParentField() == F::DialogPartAction) {
      // Emptying an owning link removes what it owns, so the dialog part
      // takes a copy of the action (with its parts) in its new link first,
      // and whatever linked the old action links the copy.
      TCorObjRef copy = registry.DeepCopyObject(action, d, F::DialogPartLinkedAction);
      // If the copy fails, the old link stays and the action is not lost.
      if (copy.IsEmpty()) continue;
      std::vector<TBackLink> links;
      // The back links must be gathered while the old action still exists, since emptying the
      // owning link below removes it.
      registry.GetBackLinks(action.GetKey(), links);
      d.ClearLink(F::DialogPartAction, false);
      for (const TBackLink& link : links) {
        TCorObjRef source;
        // A source that can no longer be found, such as one that was removed along with the old
        // action, is skipped.
        if (!registry.FindObjectRef(link.source, source, true) || source.IsEmpty()) continue;
        // A single link is set, a list gets the copy appended.
        source.SetLink(link.fieldId, copy, false);
      }
    } else {
      d.SetLink(F::DialogPartLinkedAction, action, false);
      d.ClearLink(F::DialogPartAction, false);
    }
  }
}

// More kinds are merged, with the choice kept in a number: 41 becomes 141 with 1, 42 becomes 141
// with 0, and 43 and 44 become 142 in the same way. Below106 inverts the number for 141 and 142,
// so an old 41 finally holds 0 and an old 42 holds 1.
void Below105(TCorvantine& registry) {
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    const int kind = p.GetInt(F::ActionPartCommand);
    switch (kind) {
      case 119:
        SetKind(p, 31);
        p.SetInt(F::ActionPartInt, 1, kQuiet);
        break;
      case 120:
        SetKind(p, 47);
        p.SetInt(F::ActionPartAltInt2, 1, kQuiet);
        break;
      case 118:
        SetKind(p, 19);
        p.SetInt(F::ActionPartAltInt, 1, kQuiet);
        break;
      case 104:
        SetKind(p, 30);
        break;
      case 41:
      case 42:
        SetKind(p, 141);
        p.SetInt(F::ActionPartInt, kind == 41 ? 1 : 0, kQuiet);
        break;
      case 43:
      case 44:
        SetKind(p, 142);
        p.SetInt(F::ActionPartInt, kind == 43 ? 1 : 0, kQuiet);
        break;
      default:
        break;
    }
  }
}

void Below106(TCorvantine& registry) {
  // An empty value leaves the field as it is; any int, the largest included,
  // can be a value that the table carries over.
  using TValue = std::optional<int>;
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    // Kind and numbers are read before anything is written, because many cases shift them by one
    // field. A part of kind 109 with the numbers 7 and 3 becomes kind 143 with 1, 7 and 3: the
    // choice comes first and the old numbers move up.
    const int kind = p.GetInt(F::ActionPartCommand);
    const int i = p.GetInt(F::ActionPartInt);
    const int a = p.GetInt(F::ActionPartAltInt);
    int newKind = kind;
    TValue newInt, newAlt, newAlt2;
    // Each part takes one case, chosen by its old kind. A 101 that becomes 23 keeps its 1 and does
    // not also get the 0 of case 23; likewise 20 and 21 become 19 without running through case 19.
    // As separate passes these cases would overwrite each other.
    switch (kind) {
      case 108: case 109: newKind = 143; newInt = kind == 109; newAlt = i; newAlt2 = a; break;
      case 67: case 68: newKind = 144; newInt = kind == 68; break;
      case 64: case 65: newKind = 145; newInt = kind == 64; newAlt = i; newAlt2 = a; break;
      case 35: case 36: newKind = 146; newInt = kind == 35; newAlt = i; break;
      case 74: case 75: case 76: newKind = 147; newInt = kind - 74; newAlt = i; newAlt2 = a; break;
      case 15: case 93: newKind = 148; newInt = kind == 93; break;
      case 128: case 129: newKind = 149; newInt = kind == 129; break;
      case 17: case 18: newKind = 150; newInt = kind == 18; newAlt = i; break;
      case 62: case 63: newKind = 151; newInt = kind == 63; break;
      case 20: case 21: newKind = 19; newInt = 1; newAlt = 0; newAlt2 = 0; break;
      case 19: newInt = 0; newAlt = i; newAlt2 = a; break;
      case 23: newInt = 0; break;
      case 101: newKind = 23; newInt = 1; break;
      case 71: newAlt2 = 0; break;
      case 102: newKind = 71; newAlt2 = 1; break;
      case 141: case 142: newInt = i == 0 ? 1 : 0; break;
      default: continue;
    }
    SetKind(p, newKind);
    if (newInt) p.SetInt(F::ActionPartInt, *newInt, kQuiet);
    if (newAlt) p.SetInt(F::ActionPartAltInt, *newAlt, kQuiet);
    if (newAlt2) p.SetInt(F::ActionPartAltInt2, *newAlt2, kQuiet);
  }
}

// ---- below 107 to below 113 --------------------------------------------------

void Below107(TCorvantine& registry) {
  TCorObjRef game = registry.GetGameObjectRef();
  // The font comes from the first character's first interface in sorted order. It has to be read
  // here, while the interfaces still belong to characters, because Below114 moves them to the
  // game. With no first character or no interface, the game's link stays as it is.
  TCorObjRef first = game.GetLink(F::GameFirstCharacter);
  if (!first.IsEmpty()) {
    std::vector<TCorObjRef> interfaces = SortedLinks(first, F::CharacterInterfaces);
    if (!interfaces.empty()) {
      game.SetLink(F::GameActionTextFont, interfaces.front().GetLink(F::InterfaceActionTextFont), false);
    }
  }
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    const int kind = p.GetInt(F::ActionPartCommand);
    const int i = p.GetInt(F::ActionPartInt);
    const int a = p.GetInt(F::ActionPartAltInt);
    const int a2 = p.GetInt(F::ActionPartAltInt2);
    // The two numbers trade places, and the former ActionPartInt is inverted on the way if it is 0
    // or 1: the pair 0, 9 becomes 9, 1. Other values move unchanged.
    if (kind == 56) {
      p.SetInt(F::ActionPartInt, a, kQuiet);
      p.SetInt(F::ActionPartAltInt, i == 0 ? 1 : (i == 1 ? 0 : i), kQuiet);
    } else if (kind == 112) {
      // The three numbers rotate by one field: 1, 2, 3 becomes 3, 1, 2. All were read above, so no
      // write destroys a value that is still needed.
      p.SetInt(F::ActionPartInt, a2, kQuiet);
      p.SetInt(F::ActionPartAltInt, i, kQuiet);
      p.SetInt(F::ActionPartAltInt2, a, kQuiet);
    }
  }
  for (TCorObjRef& c : TableObjects(registry, T::Cursors)) {
    for (int field : {F::CursorActiveAnimation, F::CursorInactiveAnimation}) {
      c.GetLink(field).SetBool(F::AnimationUseIndividualPause, true, kQuiet);
    }
  }
}

void Below108(TCorvantine& registry) {
  // The dialog parts are named first, because a dialog that lies under a dialog part takes over
  // the name of that part in the second loop.
  for (TCorObjRef& d : TableObjects(registry, T::DialogParts)) {
    d.SetName(TUtf8Buffer(DialogPartLabel(d)));
  }
  for (TCorObjRef& d : TableObjects(registry, T::Dialogs)) {
    if (ParentTable(d) == T::DialogParts) d.SetName(d.GetParent().GetNameBuffer());
  }
}

void Below109(TCorvantine& registry) {
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    const int kind = p.GetInt(F::ActionPartCommand);
    // For these kinds the two numbers trade places. Kind 59 includes the parts that were kind 11
    // before Below100.
    if (kind == 24 || kind == 59 || kind == 72 || kind == 77) {
      const int i = p.GetInt(F::ActionPartInt);
      p.SetInt(F::ActionPartInt, p.GetInt(F::ActionPartAltInt), kQuiet);
      p.SetInt(F::ActionPartAltInt, i, kQuiet);
    } else if (kind == 139 || kind == 140) {
      // Inverts the choice that Below101 stored: an old kind 1 became 139 with 1 and now holds 0.
      // Any number other than 0 becomes 0.
      p.SetInt(F::ActionPartInt, p.GetInt(F::ActionPartInt) == 0 ? 1 : 0, kQuiet);
    }
  }
}

// Splits the number of a kind 30 part into a smaller number and a divisor code in
// ActionPartAltInt: 2 for 60000, 1 for 1000 and 0 for an unchanged number. Parts of the former
// kind 104 are included, as Below105 has made them kind 30.
void Below110(TCorvantine& registry) {
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    if (p.GetInt(F::ActionPartCommand) != 30) continue;
    // With a linked object the number is not divided, and the code is 0.
    if (!p.GetLink(F::ActionPartLink).IsEmpty()) {
      p.SetInt(F::ActionPartAltInt, 0, kQuiet);
      continue;
    }
    const int n = p.GetInt(F::ActionPartInt);
    // The larger divisor is tried first, because each multiple of 60000 is also one of 1000.
    // 120000 becomes 2 with code 2, 90000 becomes 90 with code 1, 1500 stays with code 0, and 0
    // stays 0 with code 2.
    if (n % 60000 == 0) {
      p.SetInt(F::ActionPartInt, n / 60000, kQuiet);
      p.SetInt(F::ActionPartAltInt, 2, kQuiet);
    } else if (n % 1000 == 0) {
      p.SetInt(F::ActionPartInt, n / 1000, kQuiet);
      p.SetInt(F::ActionPartAltInt, 1, kQuiet);
    } else {
      p.SetInt(F::ActionPartAltInt, 0, kQuiet);
    }
  }
}

bool HasDirection(const std::vector<TCorObjRef>& animations, int direction) {
  return std::any_of(animations.begin(), animations.end(),
                     [direction](const TCorObjRef& a) { return a.GetInt(F::AnimationDirection) == direction; });
}

// Makes a standing animation without pictures; the caller adds either sprites or a mirror link.
// The order equals the direction only for the time being: data this old also runs Below127, whose
// PostLoad renumbers the list from 0.
TCorObjRef NewStandingAnimation(TCorvantine& registry, const TCorObjRef& outfit, const TCorObjRef& walk,
                                int direction) {
  TCorObjRef standing = CreateUnder(registry, T::Animations, outfit, F::OutfitStandingAnimations);
  standing.SetName(walk.GetNameBuffer());
  standing.SetInt(F::AnimationDirection, direction, kQuiet);
  if (standing.Get()) standing.Get()->SetOrder(direction);
  return standing;
}

// Turns the standing sprite of each walk animation into a standing animation of its own, in three
// passes over the same list: walks with their own pictures, then mirrored walks, then the removal
// of empty walks. After that, the final offset of button and scene-object animations becomes an
// action part.
void Below111(TCorvantine& registry) {
  for (TCorObjRef& outfit : TableObjects(registry, T::Outfits)) {
    std::vector<TCorObjRef> walks = StoredLinks(outfit, F::OutfitWalkAnimations);
    for (TCorObjRef& w : walks) {
      const TSprite sprite = w.GetSprite(F::AnimationStandingSprite);
      if (sprite.IsEmpty() || !w.GetLink(F::AnimationMirror).IsEmpty()) continue;
      const int d = w.GetInt(F::AnimationDirection);
      // The list is read again for each walk, so two walks with the same direction produce one
      // standing animation, from the first of them.
      if (HasDirection(StoredLinks(outfit, F::OutfitStandingAnimations), d)) continue;
      TCorObjRef standing = NewStandingAnimation(registry, outfit, w, d);
      standing.SetSprites(F::AnimationSprites, {sprite}, kQuiet);
      standing.SetPoint(F::AnimationCenter, w.GetPoint(F::AnimationCenter), kQuiet);
      standing.SetInt(F::AnimationNumberOfLoops, 0, kQuiet);
    }
    for (TCorObjRef& w : walks) {
      TCorObjRef m = w.GetLink(F::AnimationMirror);
      // This pass needs the results of the first one. If the walk of direction 3 mirrors that of
      // direction 1, the new standing animation of direction 3 mirrors the standing animation of
      // direction 1. If none exists for direction 1, nothing is created.
      if (m.IsEmpty() || m.GetSprite(F::AnimationStandingSprite).IsEmpty()) continue;
      const int a = w.GetInt(F::AnimationDirection);
      const int b = m.GetInt(F::AnimationDirection);
      std::vector<TCorObjRef> standings = StoredLinks(outfit, F::OutfitStandingAnimations);
      if (HasDirection(standings, a)) continue;
      TCorObjRef source;
      for (TCorObjRef& s : standings) {
        if (s.GetInt(F::AnimationDirection) == b) source = s;
      }
      if (source.IsEmpty()) continue;
      TCorObjRef standing = NewStandingAnimation(registry, outfit, w, a);
      standing.SetLink(F::AnimationMirror, source, false);
    }
    // Removal comes last because the pass above still reads the standing sprites of mirrored
    // walks, and such a walk may itself have no sprites and no mirror.
    for (TCorObjRef w : walks) {
      if (w.GetListCount(F::AnimationSprites) == 0 && w.GetLink(F::AnimationMirror).IsEmpty()) w.RemoveObject();
    }
  }

  for (TCorObjRef& animation : TableObjects(registry, T::Animations)) {
    if (animation.IsEmpty()) continue;  // removed by the walk above
    TCorObjRef parent = animation.GetParent();
    const int parentTable = parent.IsEmpty() ? -2 : parent.GetKey().tableIndex;
    const bool sceneObject = parentTable == T::Objects && ParentTable(parent) == T::Scenes;
    if (parentTable != T::Buttons && !sceneObject) continue;
    // Animations that reset their position or run exactly once get no action part.
    if (animation.GetBool(F::AnimationResetPosition) || animation.GetInt(F::AnimationNumberOfLoops) == 1) continue;
    std::vector<TSprite> sprites;
    animation.GetSprites(F::AnimationSprites, sprites);
    if (sprites.empty()) continue;
    // The position of the last sprite is what the animation has moved by at its end. With five
    // sprites and a last position of 12, -4, frame 4 gets a part of kind 152 with the numbers 12,
    // -4 and 1.
    const TPoint offset = sprites.back().GetPosition();
    if (offset.x == 0 && offset.y == 0) continue;
    const int last = static_cast<int>(sprites.size()) - 1;
    TCorObjRef frame;
    // An existing frame for the last sprite is used again, along with its action, so that the
    // index does not get two frames.
    for (TCorObjRef& f : StoredLinks(animation, F::AnimationPropertyFrames)) {
      if (f.GetInt(F::AnimationFrameIndex) == last) {
        frame = f;
        break;
      }
    }
    if (frame.IsEmpty()) {
      frame = CreateUnder(registry, T::AnimationFrames, animation, F::AnimationPropertyFrames);
      frame.SetInt(F::AnimationFrameIndex, last, kQuiet);
    }
    TCorObjRef action = frame.GetLink(F::AnimationFrameAction);
    if (action.IsEmpty()) action = CreateUnder(registry, T::Actions, frame, F::AnimationFrameAction);
    // The new part is created under the action and then moved up until Move reports false, which
    // puts it ahead of the parts the action already had.
    TCorObjRef part = CreateUnder(registry, T::ActionParts, action, F::ActionActionParts);
    SetKind(part, 152);
    part.SetInt(F::ActionPartInt, offset.x, kQuiet);
    part.SetInt(F::ActionPartAltInt, offset.y, kQuiet);
    part.SetInt(F::ActionPartAltInt2, 1, kQuiet);
    // A bound well above any list length: each step moves one place up.
    for (int guard = 0; guard < 1 << 20 && part.Move(TMoveKind::Up); ++guard) {
    }
  }

  TCorObjRef game = registry.GetGameObjectRef();
  // The cast turns negative numbers into very large ones, so a single comparison catches both
  // sides: -1 and 3 become 0, while 0, 1 and 2 stay.
  if (static_cast<unsigned>(game.GetInt(F::GameDrawActionText)) > 2u) game.SetInt(F::GameDrawActionText, 0, kQuiet);
}

void Below112(TCorvantine& registry) {
  for (TCorObjRef& a : TableObjects(registry, T::Animations)) {
    // Two flags become one number, and random order wins when both are set: 2 for random, 1 for
    // the opposite direction alone, 0 for neither.
    const int replay = a.GetBool(F::AnimationRandomOrder) ? 2 : (a.GetBool(F::AnimationOppositeDirection) ? 1 : 0);
    a.SetInt(F::AnimationReplay, replay, kQuiet);
  }
}

void Below113(TCorvantine& registry) {
  for (TCorObjRef& a : TableObjects(registry, T::Animations)) {
    const int parentTable = ParentTable(a);
    // Outfits and cursors keep their centres, among them those that Below100 and Below111 have
    // just copied from hotspots and walk animations.
    if (parentTable != T::Outfits && parentTable != T::Cursors) a.SetPoint(F::AnimationCenter, TPoint(0, 0), kQuiet);
  }
}

}  // namespace

void RunRulesBelow100To113(TCorvantine& registry, int version) {
  // The order is part of the conversion, as later rules work on the results of earlier ones. A
  // part of kind 1 in version 99 becomes 139 with 1 in Below101, and Below109 turns that 1 into 0.
  // A kind number must therefore be read as what it meant at the bound of its rule.
  static constexpr TRule kRules[] = {
      {100, Below100}, {101, Below101}, {102, Below102}, {103, Below103}, {104, Below104},
      {105, Below105}, {106, Below106}, {107, Below107}, {108, Below108}, {109, Below109},
      {110, Below110}, {111, Below111}, {112, Below112}, {113, Below113},
  };
  RunRules(registry, version, kRules);
}

}  // namespace upgrade_detail
