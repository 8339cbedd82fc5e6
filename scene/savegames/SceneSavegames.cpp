// The savegame slots of a menu scene: one TMSavegame per file, a page of
// them in the scene's SceneSavegameAreas (area k shows the slot at first
// visible + k), the selected slot, paging and drawing. Slot numbers come
// from the files; a new slot is numbered after the last one.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "scene/TGScene.h"
#include "scene/savegames/TMSavegame.h"

namespace F = SchemaId;

namespace {
// Narrows a 64-bit sum by stopping at the limits: INT_MAX + 1 becomes INT_MAX instead of wrapping
// to a negative slot index.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }
}  // namespace

// Appends a slot for each file, in ascending order because the listing is sorted. Without files it
// returns before it changes the page or the slots.
void TGScene::FillSavegameSlots() {
  std::vector<int> numbers;
  if (!ListSavegameNumbers(numbers)) return;
  // The absolute value makes remaining shrink on each pass, so the loop below ends for a negative
  // step too; a step of 0 skips it.
  const int64_t step = std::llabs(static_cast<int64_t>(GetInt(F::SceneSavegameScrollStep)));
  const int64_t areas = static_cast<int64_t>(m_savegameAreas.size());
  int64_t first = 0;
  int64_t remaining = static_cast<int64_t>(numbers.size());
  // The page that holds the newest (highest-numbered) files.
  if (step != 0) {
    // With 10 files, 4 areas and a step of 4, remaining goes 10, 6, 2 and first ends at 8, so the
    // page shows slots 8 and 9.
    while (remaining > areas) {
      first += step;
      remaining -= step;
    }
  }
  m_firstVisibleSavegame = ClampToInt(first);
  TCorvantine* registry = GetOwner();
  for (int number : numbers) {
    m_savegames.push_back(std::make_unique<TMSavegame>(false, number, m_snapshotWidth, m_snapshotHeight, registry));
  }
  LoadVisibleSavegames();
}

void TGScene::LoadVisibleSavegames() {
  // Every slot from the first visible one on is loaded; only the slots
  // before it are unloaded.
  for (size_t i = 0; i < m_savegames.size(); ++i) {
    // SetLoaded returns at once when the state is unchanged, so after scrolling only slots that
    // crossed the first visible index do any work.
    m_savegames[i]->SetLoaded(static_cast<int64_t>(i) >= m_firstVisibleSavegame);
  }
}

void TGScene::ScrollSavegames(bool back) {
  const int old = m_firstVisibleSavegame;
  const int64_t step = GetInt(F::SceneSavegameScrollStep);
  const int64_t first = back ? int64_t(old) - step : int64_t(old) + step;
  if (first < 0) {
    m_firstVisibleSavegame = 0;
  } else if (first > static_cast<int64_t>(m_savegames.size())) {
    m_firstVisibleSavegame = old;
  } else {
    m_firstVisibleSavegame = static_cast<int>(first);
  }
  LoadVisibleSavegames();
}

void TGScene::SelectSavegameAt(const TPoint& point) {
  for (size_t k = 0; k < m_savegameAreas.size(); ++k) {
    if (!m_savegameAreas[k].Contains(point)) continue;
    // The index may lie past the last slot, which GetSelectedSavegame takes as a place for a new
    // savegame. A point outside the areas keeps the old selection.
    m_selectedSavegame = ClampToInt(int64_t(m_firstVisibleSavegame) + static_cast<int64_t>(k));
    return;
  }
}

// Looks up the slot under the point without touching the selection; an area with no slot behind it
// gives null.
TMSavegame* TGScene::GetSavegameAt(const TPoint& point) const {
  for (size_t k = 0; k < m_savegameAreas.size(); ++k) {
    if (!m_savegameAreas[k].Contains(point)) continue;
    const int64_t index = int64_t(m_firstVisibleSavegame) + static_cast<int64_t>(k);
    if (index < 0 || index >= static_cast<int64_t>(m_savegames.size())) return nullptr;
    return m_savegames[static_cast<size_t>(index)].get();
  }
  return nullptr;
}

TMSavegame* TGScene::GetSelectedSavegame(bool create) {
  if (m_selectedSavegame < 0) return nullptr;
  if (static_cast<size_t>(m_selectedSavegame) < m_savegames.size()) {
    return m_savegames[static_cast<size_t>(m_selectedSavegame)].get();
  }
  // From here on the selection lies past the last slot. A new slot goes to the end of the list,
  // however far past it the selection is.
  if (!create) return nullptr;
  int number = 0;
  if (!m_savegames.empty()) {
    const int last = m_savegames.back()->GetNumber();
    if (last < INT_MAX) {
      // Gaps are not filled: after files 0, 1 and 5 the new number is 6. An empty list starts at
      // 0.
      number = last + 1;
    } else {
      // No number follows the last: the lowest one no slot uses.
      std::vector<int> used;
      for (const auto& slot : m_savegames) used.push_back(slot->GetNumber());
      std::sort(used.begin(), used.end());
      // Needs the ascending order: with 0, 1, 3 and INT_MAX in use, number climbs to 2 and stays
      // there.
      for (int n : used) {
        if (n == number) ++number;
      }
    }
  }
  TCorvantine* registry = GetOwner();
  m_savegames.push_back(std::make_unique<TMSavegame>(false, number, m_snapshotWidth, m_snapshotHeight, registry));
  return m_savegames.back().get();
}

void TGScene::RemoveSelectedSavegame() {
  if (m_selectedSavegame < 0 || static_cast<size_t>(m_selectedSavegame) >= m_savegames.size()) return;
  // Destroys the slot object, so pointers handed out for it end here; the file on disk is not
  // touched. Later slots move down by one, and the unchanged selection then means the one that
  // followed.
  m_savegames.erase(m_savegames.begin() + m_selectedSavegame);
}

// Pairs an area with its slot for both drawing passes. slotIndex is set only when the result is
// not null.
const TRect* TGScene::VisibleArea(size_t areaIndex, size_t& slotIndex) const {
  if (areaIndex >= m_savegameAreas.size()) return nullptr;
  const int64_t index = int64_t(m_firstVisibleSavegame) + static_cast<int64_t>(areaIndex);
  if (index < 0 || index >= static_cast<int64_t>(m_savegames.size())) return nullptr;
  slotIndex = static_cast<size_t>(index);
  return &m_savegameAreas[areaIndex];
}

void TGScene::DrawSavegameSnapshots() {
  AdvanceLightMapFade();
  const RTransform* transform = GetEntityRegistry().TryGet<RTransform>(m_entity);
  const TMatrix3 matrix = transform ? transform->matrix : TMatrix3();
  for (size_t k = 0; k < m_savegameAreas.size(); ++k) {
    size_t slot = 0;
    const TRect* area = VisibleArea(k, slot);
    if (!area) continue;
    // The layout is set on each draw because scrolling puts a slot into another area.
    m_savegames[slot]->SetLayout(*area);
    m_savegames[slot]->DrawSnapshot(matrix);
  }
}

void TGScene::DrawSavegameNames() {
  const RTransform* transform = GetEntityRegistry().TryGet<RTransform>(m_entity);
  const TMatrix3 matrix = transform ? transform->matrix : TMatrix3();
  for (size_t k = 0; k < m_savegameAreas.size(); ++k) {
    size_t slot = 0;
    const TRect* area = VisibleArea(k, slot);
    if (!area) continue;
    // Set again here, so the names do not depend on the snapshots having been drawn first.
    m_savegames[slot]->SetLayout(*area);
    m_savegames[slot]->DrawName(matrix);
  }
}
