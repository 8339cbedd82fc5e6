// The Overview page: the current scene's and character's names and the six
// switches of the debug displays and the hidden window's statistics bar.
#include <string>

#include "data/schema/SchemaIds.h"
#include "devtools/console/DebugAreas.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/b2DrawCor.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"

namespace F = SchemaId;

namespace {

// Shows which scene and character are current and offers check boxes that turn debug displays on
// and off. The names are looked up through the game object, once when the page is built and again
// at each refresh. The check boxes work the other way round: they take their state when built and
// then write each change straight to a global or to the window, and the refresh does not read them
// back.
std::string LinkedName(int fieldId) { return DevGameObject().GetLink(fieldId).GetNameBuffer().CStr(); }

void AddSwitch(AlignSizer& sizer, const char* text, bool state, std::function<void(bool)> changed) {
  auto* box = new CheckBox(text);
  box->SetChecked(state);
  box->AddChangedHandler(std::move(changed));
  sizer.AddComponent(box);
}

}  // namespace

void BuildOverviewPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Overview));
  AlignSizer* sizer = nullptr;
  Container* page = NewPageContainer(kSizerColumn, sizer);
  auto* scene = new Label(LinkedName(F::GameCurrentScene));
  auto* character = new Label(LinkedName(F::GameCurrentCharacter));
  sizer->AddComponent(scene);
  sizer->AddComponent(character);
  AddSwitch(*sizer, "display waysystem", g_displayWaySystem, [](bool on) { g_displayWaySystem = on; });
  AddSwitch(*sizer, "display interaction area", g_displayInteractionArea,
            [](bool on) { g_displayInteractionArea = on; });
  AddSwitch(*sizer, "display action area", g_displayActionArea, [](bool on) { g_displayActionArea = on; });
  TDeveloperWindow* owner = &window;
  // This switch belongs to the window and not to a global, so its handler keeps a pointer to the
  // window.
  AddSwitch(*sizer, "always show stats", window.AlwaysShowStats(), [owner](bool on) { owner->SetAlwaysShowStats(on); });
  AddSwitch(*sizer, "show box2d debug", g_physicsDebugDraw, [](bool on) { g_physicsDebugDraw = on; });
  AddSwitch(*sizer, "show aabbs", g_showAabbs, [](bool on) {
    g_showAabbs = on;
    // Setting the global is not enough here: an existing debug drawer has to apply its flags
    // again. It may not exist yet, hence the test.
    if (b2DrawCor* draw = GetPhysicsDebugDraw()) draw->ApplyFlags();
  });
  window.SetRefreshCallback([scene, character] {
    scene->SetText(LinkedName(F::GameCurrentScene));
    character->SetText(LinkedName(F::GameCurrentCharacter));
  });
  window.ShowPage(page);
}
