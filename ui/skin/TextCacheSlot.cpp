// The registry of text cache slots: a chained hash set of 4096 buckets by
// slot address, made once and never destroyed (slots of static widgets may
// outlive any static registry).
#include "ui/skin/TextCacheSlot.h"

#include "base/HashMap.h"

namespace {

TBucketHashMap<TextCacheSlot*, TextCacheSlot*>& Registry() {
  static auto* const registry = new TBucketHashMap<TextCacheSlot*, TextCacheSlot*>(TextCacheSlot::kRegistryBuckets);
  return *registry;
}

}  // namespace

TextCacheSlot::TextCacheSlot() { Registry().GetOrAdd(this) = this; }

TextCacheSlot::~TextCacheSlot() {
  Registry().Erase(this);
  ReleaseTextVertexCache(m_cache);
}

void InvalidateAllTextCacheSlots() {
  for (auto& entry : Registry()) entry.value->Invalidate();
}

int RegisteredTextCacheSlotCount() { return Registry().Count(); }
