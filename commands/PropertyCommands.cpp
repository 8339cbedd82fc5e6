// The property and polygon commands: their syntaxes and answers.
#include "commands/PropertyCommands.h"

#include "base/Language.h"
#include "base/Log.h"
#include "commands/framework/TArgSyntax.h"
#include "data/PolygonGeometry.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "platforms/TGameClientSDK.h"
#include "world/WorldDevices.h"

namespace {

// These codes only link a row of the name table to a case in Execute. Scripts pass names and never
// see the numbers, so the numbers need not follow the order of the table.
constexpr int32_t kPropertyPlatform = 0;
constexpr int32_t kPropertySteamInitialized = 1;
constexpr int32_t kPropertyGalaxyInitialized = 2;
constexpr int32_t kPropertyGalaxyReady = 3;
constexpr int32_t kPropertySystemLanguage = 4;
constexpr int32_t kPropertySystemLanguageCode = 5;
constexpr int32_t kPropertyDisplayResolution = 6;
constexpr int32_t kPropertyEosInitialized = 7;
constexpr int32_t kPropertyEosReady = 8;

// One row of the lookup from script name to code. A new property takes three matching pieces: a
// code, a row in the table and a case in Execute. Without the row the name is refused as
// unsupported; without the case Execute would push a result it had not set.
struct TPropertyName {
  const char16_t* name;
  int32_t code;
};

// In the order the names are tested.
constexpr TPropertyName kPropertyNames[] = {
    {u"platform", kPropertyPlatform},
    {u"steam_initialized", kPropertySteamInitialized},
    {u"galaxy_initialized", kPropertyGalaxyInitialized},
    {u"galaxy_ready", kPropertyGalaxyReady},
    {u"eos_initialized", kPropertyEosInitialized},
    {u"eos_ready", kPropertyEosReady},
    {u"system_language", kPropertySystemLanguage},
    {u"system_language_code", kPropertySystemLanguageCode},
    {u"display_resolution", kPropertyDisplayResolution},
};

// Null when the world devices do not exist. Callers have to test the pointer before asking any
// store for its state.
TGameClientSDK* StoreWrappers() { return GetWorldDevices() != nullptr ? GetWorldDevices()->GetGameClientSDK() : nullptr; }

// Gives scripts a word to compare against where the language lookup yields an empty text.
WString OrUnknown(const WString& text) { return text.empty() ? WString(u"unknown") : text; }

}  // namespace

// Declares one required string. The names listed in the text are documentation only; which names
// are accepted is decided by the table that Run walks.
void CmdGetProperty::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.2");
  syntax.SetDescription(u"Return the requested property.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(
      u"property",
      u"The requested property to retrieve. Currently supported properties:\n"
      u"\"platform\": the platform the game runs on (string).\n"
      u"\"steam_initialized\": true if the steam client was initialized (bool).\n"
      u"\"galaxy_initialized\": true if the gog galaxy client was initialized (bool).\n"
      u"\"galaxy_ready\": true if the gog galaxy client has retrieved the user's stats and achievements (bool).\n"
      u"\"system_language\": the English name of the user's system language, \"unknown\" if it is not known "
      u"(string).\n"
      u"\"display_resolution\": the area of the window in which the game is drawn, a table with x, y, width and "
      u"height (rect).");
  syntax.DocumentResult(u"property", u"requested property value.");
  syntax.AddExample(u"\"platform\"", u"if getProperty(\"platform\") == \"win\" then\n"
                                     u"  Values[\"platform\"].Int = 1\n"
                                     u"end");
  syntax.AddExample(u"\"steam_initialized\"", u"Conditions[\"steam\"].Value = getProperty(\"steam_initialized\")");
  syntax.AddExample(u"\"galaxy_initialized\"",
                    u"Conditions[\"galaxy\"].Value = getProperty(\"galaxy_initialized\")");
  syntax.AddExample(u"\"galaxy_ready\"", u"Conditions[\"galaxy ready\"].Value = getProperty(\"galaxy_ready\")");
  syntax.AddExample(u"\"system_language\"", u"if getProperty(\"system_language\") == \"German\" then\n"
                                            u"  game.GameStandardLanguage = Languages[\"German\"]\n"
                                            u"end");
  syntax.AddExample(u"\"display_resolution\"",
                    u"local resolution = getProperty(\"display_resolution\")\n"
                    u"if resolution.width >= 1920 and resolution.height >= 1080 then\n"
                    u"  Conditions[\"full hd\"].Value = true\n"
                    u"elseif resolution.width >= 1280 and resolution.height >= 720 then\n"
                    u"  Conditions[\"hd\"].Value = true\n"
                    u"end");
}

// Turns the name into a code by a linear search and runs Execute from inside the loop on the first
// match. Reaching the end of the loop therefore means that no row matched.
bool CmdGetProperty::Run() {
  const WString& name = m_parser.GetArgumentOrNone(0).GetString();
  for (const TPropertyName& property : kPropertyNames) {
    if (name == property.name) {
      m_property = property.code;
      return Execute();
    }
  }
  // An unknown name such as "os" ends here: a warning is logged, Execute is not called, and so
  // this command pushes no value.
  LOG_WARN(u"Unsupported property '%s'.", name);
  return false;
}

bool CmdGetProperty::Execute() {
  // Fetched once for all cases, though only the store properties use it. Each of those tests it
  // for null first, so a missing SDK reads as false in the script and not as an error.
  TGameClientSDK* sdk = StoreWrappers();
  // The cases only set the result; the single push after the switch hands it to Lua. Run stores
  // nothing but codes from the table, and each of those has its own case, so the default is not
  // reached that way.
  switch (m_property) {
    case kPropertyPlatform:
      // Games compare against the name of the platform they were made for.
      g_commandResult.SetString(u"win");
      break;
    case kPropertySteamInitialized: g_commandResult.SetBool(sdk != nullptr && sdk->GetSteam().IsActive()); break;
    case kPropertyGalaxyInitialized: g_commandResult.SetBool(sdk != nullptr && sdk->GetGalaxy().IsLoaded()); break;
    case kPropertyGalaxyReady:
      // The && chain fixes the order: SDK present, then client loaded, then the stricter question
      // with true. "galaxy_initialized" stops after the second step, so it can be true while this
      // one is still false.
      g_commandResult.SetBool(sdk != nullptr && sdk->GetGalaxy().IsLoaded() && sdk->GetGalaxy().IsInitialized(true));
      break;
    case kPropertyEosInitialized:
      // Differs from "eos_ready" only in the argument of IsInitialized. If IsInitialized(false)
      // holds and IsInitialized(true) does not yet, a script sees eos_initialized as true and
      // eos_ready as false.
      g_commandResult.SetBool(sdk != nullptr && sdk->GetEos().IsLoaded() && sdk->GetEos().IsInitialized(false));
      break;
    case kPropertyEosReady:
      g_commandResult.SetBool(sdk != nullptr && sdk->GetEos().IsLoaded() && sdk->GetEos().IsInitialized(true));
      break;
    // The name and the code below start from the same system language id, and each falls back to
    // "unknown" separately.
    case kPropertySystemLanguage: g_commandResult.SetString(OrUnknown(LanguageNameOf(LanguageIdOfSystem()))); break;
    case kPropertySystemLanguageCode:
      g_commandResult.SetString(OrUnknown(LanguageCodeOf(LanguageIdOfSystem())));
      break;
    // Takes the viewport as it is at the moment of the call, so a script that keeps the table does
    // not see later changes of the window.
    case kPropertyDisplayResolution: g_commandResult.SetRect(g_viewport); break;
    default: break;
  }
  g_commandResult.PushToLua();
  return true;
}

void CmdIsPointInsidePolygon::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.2");
  syntax.SetDescription(u"Tests if a point is inside polygon.");
  // The point is argument 0 and the polygon argument 1; Run reads them by these positions.
  syntax.AddArgument(kArgPoint, true);
  syntax.DocumentArgument(u"point", WString());
  syntax.AddArgument(kArgPointList, true);
  syntax.DocumentArgument(u"polygon",
                          u"A single polygon. Bear in mind that a field containing multiple polygons (e.g. a way "
                          u"border or object polygon) must first be split into single polygons and tested "
                          u"separately.");
  syntax.AddExample(u"Test if the current position of an active 'cloud' animation is inside the polygon of a "
                    u"'window' object on the current scene and store the result in a global variable",
                    u"local anim = ActiveAnimations['Cloud']\n"
                    u"local polygon = game.GameCurrentScene.SceneObjects['Window'].ObjectPolygon\n"
                    u"cloudVisible = isPointInsidePolygon(anim.AnimationCurrentPosition, polygon)");
}

bool CmdIsPointInsidePolygon::Run() {
  m_point = m_parser.GetArgumentOrNone(0).GetPoint();
  // Assigned, not appended, so the member holds just the points of this call.
  m_polygon = m_parser.GetArgumentOrNone(1).GetPointList();
  return Execute();
}

bool CmdIsPointInsidePolygon::Execute() {
  // Even-odd means counting the edges that a ray from the point crosses. For a square from (0,0)
  // to (10,10), a ray going right from (5,5) crosses one edge, which is odd and so inside; from
  // (15,5) it crosses none and the point is outside. Several polygons joined into one list would
  // be counted as a single outline, which is why the syntax text asks for them one at a time.
  g_commandResult.SetBool(PointInPolygon(m_point, m_polygon));
  g_commandResult.PushToLua();
  return true;
}
