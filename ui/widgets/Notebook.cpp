// The notebook: its tab bar and pages, laid out, drawn and fed events.
#include "ui/widgets/Notebook.h"

#include "ui/core/EventKinds.h"

Notebook::Notebook() : Container("notebook"), m_tabBar(kTabRow, "notebookTab", "notebookButton") {
  m_tabBar.SetParent(this);
}

Notebook::~Notebook() {
  std::vector<Container*> pages;
  pages.swap(m_pages);
  for (Container* page : pages) {
    page->SetParent(nullptr);
    delete page;
  }
  ForgetChild(&m_tabBar);
  m_tabBar.SetParent(nullptr);
}

Container* Notebook::SelectedPage() const {
  if (m_selectedPage < 0 || size_t(m_selectedPage) >= m_pages.size()) return nullptr;
  return m_pages[size_t(m_selectedPage)];
}

bool Notebook::HandleEvent(Event* event) {
  RunHandlers(event);
  switch (event->kind) {
    case kEventFocusGained:
    case kEventCapture:
    case kEventRelease:
      // The bar or a page telling its parent: kept as any container keeps it.
      return RouteEvent(event);
    default:
      break;
  }
  if (m_capturedChild != nullptr && (event->IsMouseButtonEvent() || event->IsMouseMove())) {
    SendTranslated(m_capturedChild, event);
    return true;
  }
  Container* page = SelectedPage();
  // A press or release goes only to the bar or the page under the mouse (a
  // press on a tab must not also reach the page); every other event goes to
  // both, the moves so that each tracks its hover.
  if (event->IsMouseButtonEvent()) {
    const auto x = float(event->x);
    const auto y = float(event->y);
    if (m_tabBar.Contains(x, y)) {
      SendTranslated(&m_tabBar, event);
      return false;
    }
    return page != nullptr && page->Contains(x, y) && SendTranslated(page, event);
  }
  SendTranslated(&m_tabBar, event);
  // The page is drawn below the bar: its events come in its own coordinates.
  return page != nullptr && SendTranslated(page, event);
}

void Notebook::PlacePage(Container* page) {
  page->SetPosition(0, int(kBarHeight));
  page->Resize(int(m_width), int(m_height - kBarHeight));
}

void Notebook::Layout() {
  ApplyStyles();
  m_tabBar.SetPosition(0, 0);
  m_tabBar.Resize(int(m_width), int(kBarHeight));
  for (Container* page : m_pages) PlacePage(page);
}

void Notebook::Draw() {
  const TPointF origin = g_drawOrigin;
  m_tabBar.Draw();
  if (Container* page = SelectedPage()) {
    g_drawOrigin.y += page->GetY();
    page->Draw();
  }
  g_drawOrigin = origin;
}

void Notebook::AddPage(const std::string& title, Container* page) {
  const auto index = int32_t(m_pages.size());
  m_tabBar.AddTab(new TabButton(
      title, m_tabBar.GetButtonStyle(), [this, index] { m_selectedPage = index; }, 0));
  page->SetParent(this);
  PlacePage(page);
  m_pages.push_back(page);
}
