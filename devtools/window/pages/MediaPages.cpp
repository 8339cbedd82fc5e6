// The Sounds, Animations and Textures pages: the sound manager's items,
// bus graphs and mixers as they play; the running animations with a live
// preview; the renderer's texture pages with the places on them.
#include <memory>

#include "base/WString.h"
#include "devtools/window/DataProviders.h"
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "game/LoopState.h"
#include "render/TRenderer.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "sound/manager/TSoundFFMPEG.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/ScrollPane.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/StringDataProviders.h"
#include "world/WorldDevices.h"

namespace {

// The previews' frame: blue in the engine's 0x00BBGGRR order, at 0.6.
constexpr uint32_t kPreviewColour = 0xff0000;
constexpr float kPreviewAlpha = 0.6f;
constexpr float kListWidth = 200;

// The label's text from the lines, each followed by a line break; its
// parent laid out again for its new height.
void ShowLines(Label& label, const std::vector<WString>& lines) {
  std::string text;
  for (const WString& line : lines) text += WStringToUtf8(line) + "\n";
  label.SetText(text);
}

void LayOutParent(Component& component) {
  if (Container* parent = component.GetParent()) parent->Layout();
}

// A preview that draws through a hook, clipped to itself; its cell of the
// chosen number lives as long as it does.
OverrideableComponent* NewPreview(std::shared_ptr<int32_t> cell, std::function<void()> draw) {
  auto* preview = new OverrideableComponent("");
  // The empty hook leaves the preview without any reaction to events; it only draws.
  preview->EventHook = [](Event*) {};
  preview->DrawHook = [preview, draw] {
    // Clipping starts before the draw hook and is popped after it, so that a picture larger than
    // the preview stays inside it and later components are not clipped.
    preview->ClipToSelf();
    draw();
    if (BaseContainer* root = preview->GetRoot()) root->PopClipRect();
  };
  // The hook's copy keeps the cell alive once the builder has returned and its own pointer is
  // gone. The draw and selection callbacks hold only a raw pointer to the number, so this copy
  // must last as long as they use it.
  preview->DestroyHook = [cell]() mutable { cell.reset(); };
  return preview;
}

std::vector<std::string> RunningAnimationNames() {
  std::vector<std::string> names;
  for (const TGAnimation* entry : GetRunningAnimationList()) {
    // A null entry becomes an empty name instead of being left out, so that row numbers stay equal
    // to positions in the running list. The preview depends on this, since it draws by row number.
    names.push_back(entry != nullptr ? entry->DataObject().GetNameBuffer().CStr() : "");
  }
  return names;
}

}  // namespace

void BuildSoundsPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Sounds));
  AlignSizer* column = nullptr;
  Container* page = NewPageContainer(kSizerColumn, column);
  auto* sounds = new SoundDataProvider;
  AddList(*column, sounds);
  window.SetRefreshCallback([sounds] {
    // The manager is looked up at each refresh and not captured, so the page follows world devices
    // that appear or go away. Without devices, or with a sound manager of another type, Refill
    // receives null.
    TSoundInterface* manager = GetWorldDevices() != nullptr ? GetWorldDevices()->GetSoundManager() : nullptr;
    sounds->Refill(dynamic_cast<TSoundFFMPEG*>(manager));
  });
  window.ShowPage(page);
}

void BuildAnimationsPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Animations));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  AlignSizer* left = AddColumn(*row);
  // The chosen row starts at -1 for no selection. It is shared between the list, which writes it,
  // and the preview, which reads it at each draw.
  auto cell = std::make_shared<int32_t>(-1);
  auto* names = new StringVecDataProvider;
  for (const std::string& name : RunningAnimationNames()) names->AddString(name);
  ScrollPane* pane = nullptr;
  ListBox* list = AddList(*left, names, &pane);
  names->SetEditable(false);
  pane->SetMinSize(kListWidth, kUnsetSize);
  int32_t* chosen = cell.get();
  names->SelectionCallbacks().push_back([chosen](int i) { *chosen = i; });
  AlignSizer* right = AddColumn(*row);
  // The blank lines give the label some height before the first draw supplies real text.
  auto* info = new Label("\n\n\n\n\n\n");
  OverrideableComponent* preview = NewPreview(cell, [chosen, info] {
    const int count = GetRunningAnimationCount();
    // Animations can end between two draws, so the choice is pulled back into range each time. Row
    // 5 with three animations left becomes 2, and with none left it becomes -1, the same as no
    // selection.
    if (*chosen >= count) *chosen = count - 1;
    std::vector<WString> lines;
    DrawRunningAnimationPreview(*chosen, TPoint(int(g_drawOrigin.x), int(g_drawOrigin.y)), kPreviewColour,
                                kPreviewAlpha, lines, true);
    ShowLines(*info, lines);
    // The number of lines differs between animations, so the parent is laid out again after the
    // text changes.
    LayOutParent(*info);
  });
  // Refills the names on each refresh but leaves the chosen number alone. The choice is a position
  // and not an animation, so when an earlier animation ends the same row may stand for another
  // one.
  window.SetRefreshCallback([names, list] {
    names->Clear();
    list->InvalidateItem(-1);
    for (const std::string& name : RunningAnimationNames()) names->AddString(name);
  });
  right->AddComponent(preview);
  right->AddComponent(info);
  window.ShowPage(page);
}

void BuildTexturesPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Textures));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  auto cell = std::make_shared<int32_t>(-1);
  auto* pages = new StringVecDataProvider;
  ScrollPane* pane = nullptr;
  ListBox* list = AddList(*AddColumn(*row), pages, &pane);
  pages->SetEditable(false);
  pane->SetMinSize(kListWidth, kUnsetSize);
  // Used once right away to fill the list and then as the refresh callback. Each row shows its own
  // index, so the selected row number is also the texture page number. Without a renderer the list
  // is empty.
  auto refill = [pages, list] {
    pages->Clear();
    list->InvalidateItem(-1);
    const int count = g_renderer != nullptr ? g_renderer->GetTexturePageCount() : 0;
    for (int i = 0; i < count; ++i) pages->AddString(WStringToUtf8(FormatWString(u"%d", i)));
  };
  refill();
  int32_t* chosen = cell.get();
  pages->SelectionCallbacks().push_back([chosen](int i) { *chosen = i; });
  AlignSizer* right = AddColumn(*row);
  auto* info = new Label("\n");
  OverrideableComponent* preview = NewPreview(cell, [chosen, info] {
    if (g_renderer == nullptr) return;
    TPoint position(int(g_drawOrigin.x), int(g_drawOrigin.y));
    WString line;
    // Until a row is selected the page number passed here is -1. The label changes only when the
    // call returns true; otherwise it keeps the last line it showed.
    if (g_renderer->DrawTexturePageView(*chosen, position, kPreviewColour, kPreviewAlpha, line, 1.0f, g_mousePos)) {
      info->SetText(WStringToUtf8(line));
    }
    LayOutParent(*info);
  });
  right->AddComponent(preview);
  right->AddComponent(info);
  window.SetRefreshCallback(refill);
  window.ShowPage(page);
}
