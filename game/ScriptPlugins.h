// The plug-ins' parts that stand on their own: the check of a plug-in
// folder name, the split of its declared action parts, and the instance of a
// Nemra plug-in made from its component's JSON.
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"
#include "data/hooks/ScriptRef.h"

class TCorObjRef;
struct TNemraClassInfo;

// A plug-in folder must stay inside "plugins": no "..", no absolute path and
// no drive letter.
bool IsSafePluginDirectory(const WString& dir);

// "ActionParts" split at ",": pieces as they are (blanks kept, an empty piece
// between two commas), a final comma adding nothing, an empty value none.
std::vector<WString> SplitActionParts(const WString& value);

// The plug-in object of a compiled class: each constructor parameter after
// the object itself gets the component's JSON member of its name (single
// quotes read as double quotes; a text that is no JSON object gives no
// members), converted by the parameter's type. Empty when the class has no
// compiled constructor or the constructor failed.
TScriptRef CreatePluginInstance(const TNemraClassInfo& cls, const TCorObjRef& component);
