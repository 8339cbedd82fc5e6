// Reading a "CBIN" section's columns through a plan made once per section,
// and registering the links a load reads.
#include "data/BinaryColumnPlan.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "base/ByteOrder.h"
#include "data/BinaryProject.h"
#include "data/FieldValue.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TFieldDescriptor.h"

namespace {

// A stored link: id, table, any, parent.
constexpr size_t kStoredLinkBytes = 10;

// Bytes 0 to 3 hold the id, 4 to 7 the table, 8 the any flag and 9 the parent flag, where any
// nonzero byte counts as set. The field id is not in the data; it comes from the column.
TLink StoredLink(const uint8_t* b, int fieldId) {
  TLink link;
  link.target = TObjectKey(static_cast<int32_t>(LoadLE32(b)), static_cast<int32_t>(LoadLE32(b + 4)));
  link.fieldId = static_cast<int16_t>(fieldId);
  link.flags = static_cast<uint8_t>((b[9] ? TLink::kParent : 0) | (b[8] ? TLink::kAny : 0));
  return link;
}

void RegisterOne(TCorvantine& registry, TCorvantineObject* object, const TLink& link, int fieldId) {
  // Links to no object have nothing to point back from.
  if (link.IsAny() || link.target.IsEmpty()) return;
  // A parent link is only noted as pending and gets no ordinary back-link here.
  if (link.IsParent()) {
    registry.AddPendingParent(object->GetKey(), link.target, fieldId);
  } else {
    registry.AddBackLink(object->GetKey(), link.target, fieldId, false);
  }
}

}  // namespace

// For fields already read into storage. Kinds other than links and link lists register nothing,
// and the field id comes from the descriptor, not from the stored link.
void RegisterLoadedLinks(TCorvantine& registry, TCorvantineObject* object, const TFieldDescriptor& d,
                         uint8_t* storage) {
  if (!storage) return;
  if (d.kind == FK_LINK) {
    RegisterOne(registry, object, LoadStored<TLink>(storage), d.id);
  } else if (d.kind == FK_LINKLIST) {
    TValueRef<TLinkList> list = ValueAsLinkList(storage);
    for (const TLink& link : *list) RegisterOne(registry, object, link, d.id);
  }
}

TBinaryColumnPlan::TOp TBinaryColumnPlan::OpOf(int kind) {
  switch (kind) {
    case FK_INT:
    case FK_FLOAT:
    case FK_POINT:
    // These kinds can be copied byte for byte only where the host's byte order matches the
    // little-endian data. Elsewhere they go through ReadBinaryFieldValue.
    case FK_RECT: return std::endian::native == std::endian::little ? TOp::Raw : TOp::Other;
    case FK_BOOL: return TOp::Bool;
    case FK_STRING:
    case FK_PATH: return TOp::String;
    case FK_LINK: return TOp::Link;
    case FK_LINKLIST: return TOp::LinkList;
    default: return TOp::Other;
  }
}

bool TBinaryColumnPlan::Build(const std::vector<const TFieldDescriptor*>& columns) {
  // Only the address is kept, and ReadPlainly indexes the vector later, so the caller must keep it
  // alive and unchanged for as long as the plan is used.
  m_columns = &columns;
  m_steps.clear();
  m_end = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const TFieldDescriptor& d = *columns[i];
    // A false return leaves the steps of the earlier columns in m_steps, so the plan may be used
    // only after Build gave true.
    if (d.extra != 0 || d.offset < 0 || !IsValidFieldKind(d.kind)) return false;
    const uint32_t offset = static_cast<uint32_t>(d.offset);
    const uint32_t size = static_cast<uint32_t>(FieldKindSize(d.kind));
    // The end of the furthest field, whatever the column order. The sum is made in 64 bits so that
    // it cannot wrap.
    m_end = std::max<uint64_t>(m_end, uint64_t{offset} + size);
    const TOp op = OpOf(d.kind);
    if (op == TOp::Raw && !m_steps.empty()) {
      TStep& last = m_steps.back();
      // Neighbouring columns whose fields also touch in memory become one copy: 4 bytes at offset
      // 16 followed by 4 bytes at offset 20 make a step of 8 bytes at 16 with columnCount 2. A
      // gap, or a column of another op between them, starts a new step.
      if (last.op == TOp::Raw && last.offset + last.bytes == offset) {
        last.bytes += size;
        ++last.columnCount;
        continue;
      }
    }
    m_steps.push_back(TStep{op, static_cast<uint32_t>(i), 1, offset, size, d.id});
  }
  return true;
}

// Reads the step's columns one at a time and stops at the first that fails; the columns before it
// keep their values and registered links.
bool TBinaryColumnPlan::ReadPlainly(TBinaryReader& r, TCorvantine* registry, TCorvantineObject* object,
                                    const TStep& step) const {
  for (uint32_t c = step.column; c < step.column + step.columnCount; ++c) {
    const TFieldDescriptor& d = *(*m_columns)[c];
    uint8_t* storage = object->FieldStorage(d);
    if (!ReadBinaryFieldValue(r, storage, d.kind, d.id)) return false;
    if (registry) RegisterLoadedLinks(*registry, object, d, storage);
  }
  return true;
}

// Needs a plan from a successful Build, and base must be the start of the storage that the column
// offsets count from. A false return leaves the fields of earlier steps filled.
bool TBinaryColumnPlan::Read(TBinaryReader& r, TCorvantine* registry, TCorvantineObject* object, uint8_t* base) const {
  for (const TStep& step : m_steps) {
    uint8_t* storage = base + step.offset;
    switch (step.op) {
      case TOp::Raw:
        if (r.ReadBytesIfAll(storage, step.bytes)) break;
        // A merged run that cannot be read whole is retried column by column, and that answer ends
        // the read; no later step runs.
        return ReadPlainly(r, registry, object, step);
      case TOp::Bool: {
        uint8_t b = 0;
        if (!r.ReadByte(b)) return false;
        *storage = b != 0 ? 1 : 0;
        break;
      }
      case TOp::String: {
        // Read as the plain path reads it, straight into the stored
        // representation (the reader's arena, if any, gives the bytes).
        TUtf8Buffer text;
        text.AdoptRaw(LoadStored<TUtf8Raw>(storage));
        const bool ok = r.ReadString(text);
        // Stored back before ok is tested: the read may have changed the representation, and the
        // field must hold the current one even after a failure.
        StoreStored<TUtf8Raw>(storage, text.ReleaseRaw());
        if (!ok) return false;
        break;
      }
      case TOp::Link: {
        uint8_t b[kStoredLinkBytes];
        if (!r.ReadBytesIfAll(b, sizeof b)) return ReadPlainly(r, registry, object, step);
        const int fieldId = step.fieldId;
        const TLink link = StoredLink(b, fieldId);
        // Field by field, as the link view stores them: the stored link's
        // padding byte stays.
        std::memcpy(storage + offsetof(TLink, target), &link.target, sizeof link.target);
        std::memcpy(storage + offsetof(TLink, fieldId), &link.fieldId, sizeof link.fieldId);
        storage[offsetof(TLink, flags)] = link.flags;
        if (registry) RegisterOne(*registry, object, link, fieldId);
        break;
      }
      case TOp::LinkList: {
        // A count that passes ReadCount leaves room for all its links.
        int32_t count = 0;
        if (!r.ReadCount(count, kStoredLinkBytes)) return false;
        // Three links take 30 bytes in one piece, and b then moves through them 10 at a time. The
        // product is made in 64 bits so that a large count cannot overflow it.
        const uint8_t* b = r.TakeBytesIfAll(static_cast<uint64_t>(count) * kStoredLinkBytes);
        if (!b) return false;
        if (count == 0) break;  // a new object's list is empty already
        const int fieldId = step.fieldId;
        TValueRef<TLinkList> list(storage);
        list->Resize(static_cast<size_t>(count));
        for (TLink& link : *list) {
          const TLink read = StoredLink(b, fieldId);
          link.target = read.target;
          link.fieldId = read.fieldId;
          link.flags = read.flags;
          b += kStoredLinkBytes;
          // Comes after the assignments, because RegisterOne decides by the link's flags and
          // target.
          if (registry) RegisterOne(*registry, object, link, fieldId);
        }
        break;
      }
      case TOp::Other:
        // Unlike the fallbacks above, success here goes on to the next step.
        if (!ReadPlainly(r, registry, object, step)) return false;
        break;
    }
  }
  return true;
}
