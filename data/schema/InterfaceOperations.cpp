// Button questions (special types, conditions, conjunction and name
// texts), the next command of an interface and object name texts.
#include "data/schema/InterfaceOperations.h"

#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/ConditionEvaluation.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"

namespace F = SchemaId;

// Answers questions about buttons from their linked registry data and moves an interface on to its
// next usable command. The type test and the condition test together decide which buttons the
// selection may land on. The text functions follow a link to a text object and return its wording
// in the current language. Only the selection writes to the registry.
bool ButtonHasSpecialType(const TCorObjRef& button) {
  const TButtonType type = button.GetIntAs<TButtonType>(F::ButtonType);
  return type == TButtonType::Command || type == TButtonType::CommandInGroup;
}

bool ButtonConditionHolds(const TCorObjRef& button) {
  // The inequality acts as an exclusive or: a true condition passes with the flag off and fails
  // with it on, while a false one passes only with the flag on.
  return EvaluateConditionQuiet(button.GetLink(F::ButtonCondition)) != button.GetBool(F::ButtonConditionNegate);
}

bool IsStandardCommandOfInterface(const TCorObjRef& button) {
  if (button.IsEmpty()) {
    return false;
  }
  TCorObjRef standard = button.GetParent().GetLink(F::InterfaceStandardCommand);
  return !standard.IsEmpty() && standard.Equals(button);
}

void InterfaceSelectNextCommand(const TCorObjRef& interfaceRef) {
  TCorObjRef active = interfaceRef.GetLink(F::InterfaceActiveCommand);
  std::vector<TCorObjRef> buttons;
  interfaceRef.GetLinks(F::InterfaceButtons, TLinkOrder::Stored, buttons);
  // The list size stands for "not found", which also covers an empty list or no active command.
  size_t current = buttons.size();
  if (!active.IsEmpty()) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i].Equals(active)) {
        current = i;
        break;
      }
    }
  }
  if (current == buttons.size()) {
    return;
  }
  auto usable = [](const TCorObjRef& b) { return ButtonHasSpecialType(b) && ButtonConditionHolds(b); };
  const TCorObjRef* found = nullptr;
  // The search runs to the end of the list, then from its start up to the active button. With five
  // buttons and index 2 active, the order is 3, 4, 0, 1; the active button itself is never tested.
  for (size_t i = current + 1; i < buttons.size() && !found; ++i) {
    if (usable(buttons[i])) found = &buttons[i];
  }
  for (size_t i = 0; i < current && !found; ++i) {
    if (usable(buttons[i])) found = &buttons[i];
  }
  if (found) {
    // SetLink is called on a copy because the parameter is const.
    TCorObjRef target(interfaceRef);
    target.SetLink(F::InterfaceActiveCommand, *found, true);
  }
}

WString ButtonNameText(const TCorObjRef& button) {
  if (button.IsEmpty()) {
    return WString();
  }
  return GetTextInCurrentLanguage(button.GetLink(F::ButtonName));
}

WString ButtonConjunctionText(const TCorObjRef& button) {
  if (button.IsEmpty()) {
    return WString();
  }
  return GetTextInCurrentLanguage(button.GetLink(F::ButtonConjunction));
}

WString ObjectNameText(const TCorObjRef& object) {
  if (object.IsEmpty()) {
    return WString();
  }
  WString text = GetTextInCurrentLanguage(object.GetLink(F::ObjectName));
  // An object whose name text is empty in this language still gets a label.
  if (text.empty()) {
    text = object.GetNameBuffer().ToWString();
  }
  return text;
}
