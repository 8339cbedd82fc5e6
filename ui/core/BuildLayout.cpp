// Turns a layout description into sizers, components and notebook pages.
#include "ui/core/BuildLayout.h"

#include "base/Log.h"
#include "ui/core/Container.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/Notebook.h"

namespace {

// The node's new sizer: the container's own, or nested into the sizer.
AlignSizer* PlaceSizer(int32_t orientation, Container* container, AlignSizer* sizer) {
  auto* made = new AlignSizer(orientation);
  // A container takes precedence: when both targets are given, the sizer argument is ignored.
  if (container != nullptr) {
    container->SetSizer(made);
  } else if (sizer != nullptr) {
    sizer->AddSizer(made);
  } else {
    // With neither target nothing would hold the new sizer, so it is deleted here. The null result
    // makes BuildLayout return before it reads any item.
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace

void BuildLayout(const LayoutNode& node, Container* container, AlignSizer* sizer) {
  if (node.name == "v" || node.name == "h") {
    AlignSizer* made = PlaceSizer(node.name == "v" ? kSizerColumn : kSizerRow, container, sizer);
    if (made == nullptr) return;
    for (const LayoutItem& item : node.items) {
      if (item.IsOwned()) {
        // The null container makes PlaceSizer nest the child's sizer into this one. Passing the
        // container again would call SetSizer on it a second time, from inside its own layout.
        BuildLayout(*item.GetNode(), nullptr, made);
      } else if (item.GetComponent() != nullptr) {
        made->AddComponent(item.GetComponent());
      }
    }
    return;
  }
  if (node.name == "notebook") {
    AlignSizer* made = PlaceSizer(kSizerRow, container, sizer);
    if (made == nullptr) return;
    auto* notebook = new Notebook();
    made->AddComponent(notebook);
    for (const LayoutItem& item : node.items) {
      if (!item.IsOwned()) {
        LOG_WARN(u"BuildLayout: a notebook item is no page node");
        continue;
      }
      const LayoutNode& page = *item.GetNode();
      auto* tab = new Container("tab");
      notebook->AddPage(page.name, tab);
      // The tab is passed as the container, so the page's first nested node becomes the tab's own
      // sizer. Later items of the page are not read, and a page without items keeps an empty tab.
      if (!page.items.empty() && page.items[0].IsOwned()) BuildLayout(*page.items[0].GetNode(), tab, nullptr);
    }
  }
}

void BuildLayout(const LayoutNode& node, Container* container) { BuildLayout(node, container, nullptr); }
