// The property and polygon commands: facts about the platform, the store
// services, the user's language and the game's place in the window, and the
// test of a point against one polygon.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"

// getProperty(name): "platform" ("win", which games compare against),
// "steam_initialized", "galaxy_initialized", "galaxy_ready",
// "eos_initialized", "eos_ready" (bools), "system_language" (English name)
// and "system_language_code" (locale code; both "unknown" for a language
// not in the table), "display_resolution" (the game viewport as a rect).
class CmdGetProperty : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getProperty";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_property = 0;
};

// isPointInsidePolygon(point, polygon) -> the even-odd test; a point on a
// crossing is outside, fewer than 3 points contain nothing.
class CmdIsPointInsidePolygon : public TCommand {
 public:
  static constexpr char16_t kName[] = u"isPointInsidePolygon";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TPoint m_point;
  std::vector<TPoint> m_polygon;
};
