// The per-text drawing caches of the widgets: a slot keeps the prepared
// vertices of one drawn text between frames (the font's TextVertexCache),
// and every slot is listed by its address in one process-wide registry, so
// that loading a skin, which brings new fonts and sizes, can make every text
// be prepared again at its next draw. Main thread only; no lock.
#pragma once

#include <cstdint>

#include "media/fonts/TextDrawing.h"

class TextCacheSlot {
 public:
  static constexpr uint32_t kRegistryBuckets = 4096;

  // Empty and registered (a slot is listed once).
  TextCacheSlot();
  // Unregistered; its vertex buffer is freed.
  ~TextCacheSlot();
  TextCacheSlot(const TextCacheSlot&) = delete;
  TextCacheSlot& operator=(const TextCacheSlot&) = delete;

  // What the font's text drawing reads and fills.
  TextVertexCache* Cache() { return &m_cache; }
  // False: the text is prepared again at its next draw. The font makes it
  // valid when it builds the vertices.
  bool IsValid() const { return m_cache.count != 0; }
  // A widget whose text changed calls it.
  void Invalidate() { m_cache.count = 0; }

 private:
  TextVertexCache m_cache;
};

// Makes every registered slot invalid (skin loading).
void InvalidateAllTextCacheSlots();
// The number of registered slots.
int RegisteredTextCacheSlotCount();
