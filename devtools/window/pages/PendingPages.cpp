// Pages not built yet: an empty page under their tab.
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"

namespace {
// Gives tabs an empty page: BeginPage opens the tab under its index and ShowPage puts in a bare
// container. The builders differ only in the index they pass, which must match their own tab. No
// refresh callback is set, and the sizer is dropped because nothing is added to it.
void EmptyPage(TDeveloperWindow& window, TDevPage index) {
  window.BeginPage(int(index));
  AlignSizer* sizer = nullptr;
  window.ShowPage(NewPageContainer(kSizerRow, sizer));
}
}  // namespace

void BuildLogPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::Log); }
void BuildSoundsPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::Sounds); }
void BuildAnimationsPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::Animations); }
void BuildTexturesPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::Textures); }
void BuildLuaExecutePage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::LuaExecute); }
void BuildLuaHandlersPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::LuaHandlers); }
void BuildLuaErrorsPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::LuaErrors); }
void BuildSavegamesPage(TDeveloperWindow& w) { EmptyPage(w, TDevPage::Savegames); }
