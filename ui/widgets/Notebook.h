// Notebook ("notebook"): pages switched by a tab bar 25 pixels high
// ("notebookTab", its tabs "notebookButton"). The bar and the pages are the
// notebook's own, not its children: it lays them out, draws the bar and the
// selected page under it, and hands events to the bar and then to the
// selected page. Adding pages selects nothing: the first page shows until
// another tab is clicked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/Container.h"
#include "ui/widgets/TabBar.h"

class Notebook : public Container {
 public:
  static constexpr float kBarHeight = 25;

  Notebook();
  // Deletes the pages.
  ~Notebook() override;

  // The bar's answer does not count; the selected page's does (false
  // without pages).
  bool HandleEvent(Event* event) override;
  void Draw() override;
  // The bar across the top, every page below it.
  void Layout() override;

  // Appends the page (owned from now on) under a new tab of that title.
  void AddPage(const std::string& title, Container* page);
  // Only the page shown changes: the tabs are not told.
  void SetSelectedPage(int32_t index) { m_selectedPage = index; }
  int32_t GetSelectedPage() const { return m_selectedPage; }
  const std::vector<Container*>& GetPages() const { return m_pages; }
  TabBar& GetTabBar() { return m_tabBar; }

 private:
  Container* SelectedPage() const;
  // A page sits below the bar, across the notebook.
  void PlacePage(Container* page);

  TabBar m_tabBar;
  int32_t m_selectedPage = 0;
  std::vector<Container*> m_pages;  // owned
};
