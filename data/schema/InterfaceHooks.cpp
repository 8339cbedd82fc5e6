// Hooks of the interface-side tables: interfaces, buttons, cursors, fonts.
#include "data/TCorvantine.h"
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"
#include "data/schema/SchemaValues.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::CreateChild;

namespace schema_hooks {

// Gives new interfaces, buttons, cursors and fonts their starting values, and puts the runtime
// state of interfaces and buttons back to its start. The hook table in SchemaHooks.cpp leads here:
// the Init functions run at creation, the Reset functions after an object was read from game data,
// so a reset value replaces whatever the file held. The functions share no state beyond the object
// they are given. Cursors and fonts have no reset step.
void InitInterface(TCorvantineObject* object) {
  TCorObjRef interfaceRef(object);
  interfaceRef.SetInt(F::InterfaceDisplacement, TInterfaceDisplacement::Bottom, kSetQuiet);
  interfaceRef.SetInt(F::InterfaceScrollStepSize, 1, kSetQuiet);
  interfaceRef.SetBool(F::InterfaceVisible, true, kSetQuiet);
  TCorvantine* registry = object->GetOwner();
  if (registry == nullptr) {
    return;
  }
  std::vector<TCorObjRef> classes;
  // front() needs a filled list, so the first class in stored order is linked only when GetLinks
  // reports success.
  if (registry->GetGameObjectRef().GetLinks(F::GameInterfaceClasses, TLinkOrder::Stored, classes)) {
    interfaceRef.SetLink(F::InterfaceInterfaceClass, classes.front(), false);
  }
}

void ResetInterface(TCorvantineObject* object) {
  TCorObjRef interfaceRef(object);
  interfaceRef.SetBool(F::InterfaceVisible, true, kSetQuiet);
  // Current and destination visibility start equal with no time left, so no fade is pending after
  // a load.
  interfaceRef.SetInt(F::InterfaceVisibility, 100, kSetQuiet);
  interfaceRef.SetInt(F::InterfaceDestVisibility, 100, kSetQuiet);
  interfaceRef.SetInt(F::InterfaceTimeToDestVisibility, 0, kSetQuiet);
  interfaceRef.SetInt(F::InterfaceItemsScrollPosition, 0, kSetQuiet);
  interfaceRef.SetInt(F::InterfaceMatrixId, 1, kSetIfChanged);
}

void InitButton(TCorvantineObject* object) {
  TCorObjRef button(object);
  CreateChild(button, T::Texts, F::ButtonName);
  CreateChild(button, T::Texts, F::ButtonConjunction);
  CreateChild(button, T::Sprites, F::ButtonActiveSprite);
  CreateChild(button, T::Sprites, F::ButtonInactiveSprite);
  // ButtonHasSpecialType is false for this type, so InterfaceSelectNextCommand passes over a new
  // button until its type changes.
  button.SetInt(F::ButtonType, TButtonType::ActionArea, kSetIfChanged);
  button.SetInt(F::ButtonCommandType, 0, kSetIfChanged);
  button.SetInt(F::ButtonUse, 2, kSetIfChanged);
  button.SetBool(F::ButtonDraggable, false, kSetIfChanged);
}

// InitButton sets none of these fields, and CreateChild does not run this hook, so a button made
// that way has only its creation defaults.
void ResetButton(TCorvantineObject* object) {
  TCorObjRef button(object);
  button.SetInt(F::ButtonVisibility, 100, kSetIfChanged);
  button.SetFloat(F::ButtonRotation, 0.0f, kSetIfChanged);
  button.SetPoint(F::ButtonRotationCenter, TPoint(-1, -1), kSetIfChanged);
  button.SetInt(F::ButtonShaderSet, -1, kSetIfChanged);
  button.SetFloat(F::ButtonScale, 1.0f, kSetIfChanged);
  button.SetFloat(F::ButtonScaleX, 1.0f, kSetIfChanged);
  button.SetFloat(F::ButtonScaleY, 1.0f, kSetIfChanged);
  button.SetInt(F::ButtonMatrixId, 1, kSetIfChanged);
  button.SetPoint(F::ButtonOffset, TPoint(0, 0), kSetIfChanged);
}

void InitCursor(TCorvantineObject* object) {
  TCorObjRef cursor(object);
  // InitAnimation has already run on each animation when CreateChild returns.
  CreateChild(cursor, T::Animations, F::CursorActiveAnimation);
  CreateChild(cursor, T::Animations, F::CursorInactiveAnimation);
}

void InitFont(TCorvantineObject* object) {
  TCorObjRef font(object);
  font.SetBool(F::FontTrueTypeFont, false, kSetIfChanged);
  font.SetFloat(F::FontSize, 12.0f, kSetIfChanged);
  font.SetInt(F::FontColor, 0xFFFFFF, kSetIfChanged);
  font.SetBool(F::FontBorder, true, kSetIfChanged);
  font.SetInt(F::FontBorderColor, 0, kSetIfChanged);
  font.SetFloat(F::FontBorderSize, 2.0f, kSetIfChanged);
  font.SetBool(F::FontShadow, true, kSetIfChanged);
  font.SetPoint(F::FontShadowOffset, TPoint(1, 1), kSetIfChanged);
  // These 62 letters and digits include no space; its width is a separate field below.
  font.SetString(F::FontAlphabet, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", kSetIfChanged);
  font.SetInt(F::FontLetterSpacing, -4, kSetIfChanged);
  font.SetInt(F::VerticalLetterSpacing, 3, kSetIfChanged);
  font.SetInt(F::FontSpaceWidth, 10, kSetIfChanged);
  font.SetBool(F::FontAutoLineBreak, false, kSetIfChanged);
  font.SetInt(F::FontLineWidth, 100, kSetIfChanged);
}

}  // namespace schema_hooks
