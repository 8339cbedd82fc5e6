// Operations on interfaces, buttons and object names that the input, the
// action text and the action-part interpreter use.
#pragma once

#include "base/WString.h"
#include "data/TCorObjRef.h"

// ButtonType 3 or 6: the command buttons that InterfaceSelectNextCommand cycles.
bool ButtonHasSpecialType(const TCorObjRef& button);
// The button's condition (quietly evaluated) differs from its negation flag.
bool ButtonConditionHolds(const TCorObjRef& button);
// The button's parent interface links it as its standard command.
bool IsStandardCommandOfInterface(const TCorObjRef& button);
// Moves InterfaceActiveCommand to the next usable command button, wrapping
// around; nothing when the active command is not one of the interface's
// buttons or no other button is usable.
void InterfaceSelectNextCommand(const TCorObjRef& interfaceRef);
// Texts in the current language; empty for an empty reference.
WString ButtonNameText(const TCorObjRef& button);
WString ButtonConjunctionText(const TCorObjRef& button);
// The object's name text in the current language, else its own name.
WString ObjectNameText(const TCorObjRef& object);
