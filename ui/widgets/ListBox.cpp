// The list box's provider link; the list itself comes with the lists.
#include "ui/widgets/ListBox.h"

#include "ui/widgets/DataProvider.h"

void ListBox::SetDataProvider(DataProvider* provider) {
  if (m_provider != nullptr && m_provider != provider) m_provider->SetOwner(nullptr);
  m_provider = provider;
  if (provider != nullptr) provider->SetOwner(this);
}

void ListBox::InvalidateItem(int64_t) {}
