// The names of the Lua functions that texts, animations and walking
// characters call (stored as names: the function is looked up as a global
// at each call). An empty name means no call. Scripts set them with
// registerEventHandler and registerHookFunction; the texts, animations and
// characters that call them come with those runtime objects. Main thread
// only.
#pragma once

#include "base/WString.h"

// Called with the animation's object when an animation starts or stops.
void SetAnimationStartedHandler(const WString& name);
void SetAnimationStoppedHandler(const WString& name);
const WString& GetAnimationStartedHandler();
const WString& GetAnimationStoppedHandler();

// Called with the text's object when a shown text starts or ends.
void SetTextStartedHandler(const WString& name);
void SetTextStoppedHandler(const WString& name);
const WString& GetTextStartedHandler();
const WString& GetTextStoppedHandler();

// Called with the text's object whenever a shown text's position is set; a
// true result: the function placed the text.
void SetTextPositionHook(const WString& name);
const WString& GetTextPositionHook();
// Used when a text is drawn and when its content is produced.
void SetTextRenderHook(const WString& name);
void SetTextTextHook(const WString& name);
const WString& GetTextRenderHook();
const WString& GetTextTextHook();

// Called with the character, the animation type and the new direction in
// degrees when a walking character turns; its int result is the 0-based
// walk animation, -1 leaving the choice to the engine.
void SetCharacterDirectionHook(const WString& name);
const WString& GetCharacterDirectionHook();
