// Hooks of dialog parts and running texts.
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::CreateChild;

namespace schema_hooks {

// Sets the starting state of dialog parts and running texts. A new part gets three separate text
// children, one per text field, while its availability is set by the reset hook, not at creation.
void InitDialogPart(TCorvantineObject* object) {
  TCorObjRef part(object);
  part.SetInt(F::DialogPartReturn, 0, kSetIfChanged);
  part.SetInt(F::DialogPartValueOperator, 0, kSetIfChanged);
  CreateChild(part, T::Texts, F::DialogPartText);
  CreateChild(part, T::Texts, F::DialogPartAnswerText);
  CreateChild(part, T::Texts, F::DialogPartAltText);
}

void ResetDialogPart(TCorvantineObject* object) {
  TCorObjRef part(object);
  part.SetBool(F::DialogPartAvailable, true, kSetQuiet);
}

void InitActiveText(TCorvantineObject* object) {
  TCorObjRef text(object);
  // A text object starts inactive, so creating it does not by itself mark it as running.
  text.SetBool(F::TextActive, false, kSetQuiet);
}

}  // namespace schema_hooks
