// The notebook's pages.
#include "ui/widgets/Notebook.h"

Notebook::~Notebook() {
  for (Container* page : m_pages) {
    page->SetParent(nullptr);
    delete page;
  }
}

void Notebook::AddPage(const std::string& title, Container* page) {
  page->SetParent(this);
  page->Resize(int(m_width), int(m_height) - 25);
  m_pages.push_back(page);
  m_titles.push_back(title);
}
