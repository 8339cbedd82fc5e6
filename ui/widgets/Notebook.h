// Notebook: pages switched by a tab bar 25 pixels high. Pages are held,
// drawn and fed events by the notebook, not its children. Here it keeps its
// pages and the selected one; the tab bar, drawing and routing come with the
// widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/Container.h"

class Notebook : public Container {
 public:
  Notebook() : Container("notebook") {}
  // Deletes the pages.
  ~Notebook() override;

  // Appends the page (owned from now on) under the tab title.
  void AddPage(const std::string& title, Container* page);
  void SetSelectedPage(int32_t index) { m_selectedPage = index; }
  int32_t GetSelectedPage() const { return m_selectedPage; }
  const std::vector<Container*>& GetPages() const { return m_pages; }
  const std::vector<std::string>& GetTitles() const { return m_titles; }

 protected:
  int32_t m_selectedPage = 0;
  std::vector<Container*> m_pages;  // owned
  std::vector<std::string> m_titles;
};
