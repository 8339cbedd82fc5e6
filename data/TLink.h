// The value of a link field: the target key, the id of the field that holds
// the link, and flags (bit 0 parent link: from a parent to a child it owns;
// bit 1 any-object link, which carries the empty key). Trivially copyable;
// 12 bytes in field storage and in link lists.
#pragma once

#include <cstdint>

#include "data/TObjectKey.h"

class TProjectFileWriter;

struct TLink {
  static constexpr uint8_t kParent = 1;
  static constexpr uint8_t kAny = 2;

  TObjectKey target;
  int16_t fieldId = -1;
  uint8_t flags = 0;

  // The empty link (TLinkEmpty): target (-1, -1), field -1, no flags.
  constexpr TLink() = default;
  TLink(const TObjectKey& key, int field, bool parent)
      : target(key), fieldId(static_cast<int16_t>(field)), flags(parent ? kParent : 0) {}
  static TLink TLinkEmpty() { return TLink(); }
  static TLink TLinkAny(bool any) {
    TLink link;
    link.flags = any ? kAny : 0;
    return link;
  }

  // linkFlags: kParent and kAny; returns the new flags.
  int Set(int objectId, int tableIndex, int field, uint8_t linkFlags);
  void Assign(const TLink& other) { *this = other; }
  void Reset() { *this = TLink(); }

  bool IsParent() const { return (flags & kParent) != 0; }
  bool IsAny() const { return (flags & kAny) != 0; }
  const TObjectKey& GetTarget() const { return target; }
  int GetFieldId() const { return fieldId; }

  // Any-object links equal only each other; two links to no object are equal
  // whatever their fields; otherwise target, field and parent bit must match.
  static bool Equals(const TLink& a, const TLink& b);

  // An empty element named by fieldId with "parentLink", "id", "tableId" and
  // "LinkAny".
  void WriteXml(TProjectFileWriter& writer, int fieldId) const;
};

static_assert(sizeof(TLink) == 12, "a link is 12 bytes in field storage");
