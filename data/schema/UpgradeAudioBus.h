// The settings text of an audio bus in its current form, as the sound
// subsystem reads it: compact JSON with "'" in place of the double quote,
// an array of node objects each naming its "type"; a node refers to a game
// object by a member "key" holding [table index, object id].
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "data/TCorObjRef.h"

// Settings and component data nest a few levels; text nested deeper than
// this is refused before parsing, so writing it again never recurses far.
inline constexpr int kMaxJsonDepth = 256;

// Parses text (double quotes) into document; false for text that is not
// JSON or nests deeper than kMaxJsonDepth.
bool ParseBoundedJson(const std::string& text, rapidjson::Document& document);

// The settings a bus of that type has when its text is empty; empty for an
// unknown type.
std::string DefaultAudioBusSettings(int busType);

// Parses settings (either quote form) and writes them again in the current
// form; keys receives the object keys the nodes refer to, each once, in
// order. False when the text is not JSON of an object or an array of
// objects.
bool NormalizeAudioBusSettings(const std::string& settings, int busType, std::string& out,
                               std::vector<TObjectKey>& keys);

// Writes the bus's AudioBusSettings again in the current form and
// AudioBusLinkedObjects from the keys found (missing objects left out), both
// notifying. A bus whose settings cannot be read, or of an unknown type,
// keeps them; false then.
bool RewriteAudioBusSettings(TCorObjRef bus);
