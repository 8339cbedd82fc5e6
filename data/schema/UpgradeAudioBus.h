// The depth-bounded JSON parse that every settings text goes through, its
// compact writer, and
// the upgrade rule of audio-bus settings, which the sound code carries out
// through data/hooks/AudioBusHooks.h.
#pragma once

#include <string>

#include <rapidjson/document.h>

class TCorvantine;

// Settings and component data nest a few levels; text nested deeper than
// this is refused before parsing, so writing it again never recurses far.
inline constexpr int kMaxJsonDepth = 256;

// Parses text (double quotes) into document; false for text that is not
// JSON or nests deeper than kMaxJsonDepth. why, when given, then says what
// was wrong for a log line: "is not JSON at position N (<reason>)", "is cut
// short at position N", "nests deeper than the limit of 256 at position N"
// or "is empty" (positions count bytes from 0).
bool ParseBoundedJson(const std::string& text, rapidjson::Document& document, std::string* why = nullptr);

// The kind of a JSON value for a log line: "null", "a flag", "an object",
// "a list", "a string" or "a number".
const char* JsonKindName(const rapidjson::Value& value);

// The compact text of a document or value (members in order, shortest doubles).
std::string WriteCompactJson(const rapidjson::Value& value);

// Data below version 194: every AudioBusses object's settings are written
// again in the current form with the objects they refer to (the installed
// audio-bus hooks do the work).
void UpgradeAudioBusSettings(TCorvantine& registry);
