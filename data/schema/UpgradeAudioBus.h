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
// JSON or nests deeper than kMaxJsonDepth.
bool ParseBoundedJson(const std::string& text, rapidjson::Document& document);
// The compact text of a document or value (members in order, shortest doubles).
std::string WriteCompactJson(const rapidjson::Value& value);

// Data below version 194: every AudioBusses object's settings are written
// again in the current form with the objects they refer to (the installed
// audio-bus hooks do the work).
void UpgradeAudioBusSettings(TCorvantine& registry);
