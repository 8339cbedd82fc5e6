// A declarative layout description, built in code and turned into sizers:
//   BuildLayout(LayoutNode("v", title, LayoutNode("h", okButton, cancelButton)), dialog);
// "v" is a column, "h" a row, each item a component (added to the
// container) or a nested node; "notebook" makes a notebook whose items are
// nodes named by their page titles, each page built from the node's first
// item. Any other name builds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AlignSizer;
class Component;
class Container;
struct LayoutNode;

// One item of a node: an owned nested node, or a component that the layout
// adds to the container.
class LayoutItem {
 public:
  LayoutItem(Component* component) : m_component(component) {}  // NOLINT: implicit by design
  LayoutItem(LayoutNode&& node);                                  // NOLINT
  LayoutItem(LayoutItem&&) noexcept;
  LayoutItem& operator=(LayoutItem&&) noexcept;
  ~LayoutItem();

  bool IsOwned() const { return m_node != nullptr; }
  const LayoutNode* GetNode() const { return m_node.get(); }
  Component* GetComponent() const { return m_component; }

 private:
  std::unique_ptr<LayoutNode> m_node;
  Component* m_component = nullptr;
};

struct LayoutNode {
  template <class... Items>
  explicit LayoutNode(std::string nodeName, Items&&... nodeItems) : name(std::move(nodeName)) {
    static_assert(sizeof...(Items) >= 1 && sizeof...(Items) <= 8, "a layout node holds one to eight items");
    items.reserve(sizeof...(Items));
    (items.emplace_back(std::forward<Items>(nodeItems)), ...);
    if (items.size() == 1) tag = items[0].IsOwned() ? 1 : 0;
  }
  LayoutNode(LayoutNode&&) noexcept = default;
  LayoutNode& operator=(LayoutNode&&) noexcept = default;

  std::string name;
  int32_t tag = 0;  // 0, except in the one-item form: whether the item is a node
  std::vector<LayoutItem> items;
};

// Builds the node into the container (its sizer) or, without a container,
// into the given sizer.
void BuildLayout(const LayoutNode& node, Container* container, AlignSizer* sizer);
// The node as the container's whole layout.
void BuildLayout(const LayoutNode& node, Container* container);

inline LayoutItem::LayoutItem(LayoutNode&& node) : m_node(std::make_unique<LayoutNode>(std::move(node))) {}
inline LayoutItem::LayoutItem(LayoutItem&&) noexcept = default;
inline LayoutItem& LayoutItem::operator=(LayoutItem&&) noexcept = default;
inline LayoutItem::~LayoutItem() = default;
