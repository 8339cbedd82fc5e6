// Tests of the placed "CBIN" columns: on random streams of every field kind,
// cut short anywhere, the plan reads what ReadBinaryFieldValue reads column
// by column (values, position, failure and the links registered).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "TestRegistry.h"
#include "data/BinaryColumnPlan.h"
#include "data/BinaryProject.h"
#include "data/FieldValue.h"
#include "data/TCorvantineObject.h"
#include "data/TFieldDescriptor.h"
#include "data/TLink.h"

namespace {

using TColumns = std::vector<const TFieldDescriptor*>;

TColumns ColumnsOf(const TTableStructure& structure) {
  TColumns columns;
  for (int i = 0; i < structure.FieldCount(); ++i) {
    const TFieldDescriptor& d = structure.FieldAt(i);
    if (d.extra == 0 && d.offset >= 0) columns.push_back(&d);
  }
  return columns;
}

// Random stored values: small counts, strings with and without their zero,
// links of every flag and a few targets, bytes that are not 0 or 1 for bools.
class TRandomStream {
 public:
  explicit TRandomStream(uint32_t seed) : m_random(seed), m_writer(m_buffer) {}

  void Value(int kind) {
    switch (kind) {
      case FK_BOOL: m_writer.WriteByte(static_cast<uint8_t>(Below(4))); break;
      case FK_INT:
      case FK_FLOAT: m_writer.WriteInt32(static_cast<int32_t>(m_random())); break;
      case FK_STRING:
      case FK_PATH: String(); break;
      case FK_POINT: Ints(2); break;
      case FK_RECT: Ints(4); break;
      case FK_SPRITE: Sprite(); break;
      case FK_LINK: Link(); break;
      case FK_RECTLIST: List([&] { Ints(4); }); break;
      case FK_SPRITELIST: List([&] { Sprite(); }); break;
      case FK_POINTLIST: List([&] { Ints(2); }); break;
      case FK_STRINGLIST:
      case FK_PATHLIST: List([&] { String(); }); break;
      case FK_INTLIST:
      case FK_FLOATLIST: List([&] { Ints(1); }); break;
      case FK_LINKLIST: List([&] { Link(); }); break;
      case FK_TEXTLIST:
        List([&] {
          String();
          String();
          Ints(1);
        });
        break;
      case FK_BOOLLIST: List([&] { m_writer.WriteByte(static_cast<uint8_t>(Below(3))); }); break;
      default: break;
    }
  }
  std::vector<uint8_t> Bytes() const {
    return std::vector<uint8_t>(m_buffer.GetData(), m_buffer.GetData() + m_buffer.GetLength());
  }
  uint32_t Below(uint32_t n) { return m_random() % n; }
  std::mt19937& Random() { return m_random; }

 private:
  void Ints(int n) {
    for (int i = 0; i < n; ++i) m_writer.WriteInt32(static_cast<int32_t>(m_random()));
  }
  void String() {
    const uint32_t length = Below(6);
    m_writer.WriteInt32(static_cast<int32_t>(length));
    for (uint32_t i = 0; i < length; ++i) {
      const bool last = i + 1 == length;
      m_writer.WriteByte(last && Below(4) != 0 ? 0 : static_cast<uint8_t>('a' + Below(26)));
    }
  }
  void Sprite() {
    String();
    Ints(1);
    String();
    Ints(4);
  }
  void Link() {
    m_writer.WriteInt32(Below(4) == 0 ? -1 : static_cast<int32_t>(Below(5)));
    m_writer.WriteInt32(Below(4) == 0 ? -1 : static_cast<int32_t>(Below(2)));
    m_writer.WriteByte(static_cast<uint8_t>(Below(5) == 0 ? 1 + Below(2) : 0));
    m_writer.WriteByte(static_cast<uint8_t>(Below(3) == 0 ? 1 + Below(2) : 0));
  }
  template <class F>
  void List(F element) {
    const uint32_t count = Below(4);
    m_writer.WriteInt32(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) element();
  }

  std::mt19937 m_random;
  TMemoryBuffer m_buffer;
  TBinaryWriter m_writer;
};

// The stored form of a value, its link field ids and the raw bytes of the
// kinds that own nothing, so that two values compare in every detail. A
// link's bytes are taken member by member: its padding byte holds whatever
// the storage held before.
std::vector<uint8_t> Fingerprint(uint8_t* storage, int kind) {
  // One buffer for all: a new one reserves more than a value needs.
  static TMemoryBuffer buffer;
  buffer.Clear();
  TBinaryWriter writer(buffer);
  WriteBinaryFieldValue(writer, storage, kind);
  std::vector<uint8_t> bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
  switch (kind) {
    case FK_BOOL:
    case FK_INT:
    case FK_FLOAT:
    case FK_POINT:
    case FK_RECT: bytes.insert(bytes.end(), storage, storage + FieldKindSize(kind)); break;
    case FK_LINK: {
      const uint8_t* target = storage + offsetof(TLink, target);
      const uint8_t* field = storage + offsetof(TLink, fieldId);
      bytes.insert(bytes.end(), target, target + sizeof(TObjectKey));
      bytes.insert(bytes.end(), field, field + sizeof(int16_t));
      bytes.push_back(storage[offsetof(TLink, flags)]);
      break;
    }
    case FK_LINKLIST: {
      TValueRef<TLinkList> list = ValueAsLinkList(storage);
      for (const TLink& link : *list) {
        bytes.push_back(static_cast<uint8_t>(link.fieldId));
        bytes.push_back(static_cast<uint8_t>(link.fieldId >> 8));
      }
      break;
    }
    default: break;
  }
  return bytes;
}

struct TReadOutcome {
  bool ok = false;
  uint64_t position = 0;
  bool failed = false;
};

class BinaryColumnPlanTest : public ::testing::Test {
 protected:
  // Reads bytes into a new object of table in each registry: through the
  // plan in the first, column by column in the second, and compares.
  void ExpectSameReads(int table, const TColumns& columns, const std::vector<uint8_t>& bytes) {
    TColumns planColumns;
    for (const TFieldDescriptor* d : columns) {
      planColumns.push_back(&m_planned.GetTableStructure(table)->GetField(d->id));
    }
    TBinaryColumnPlan plan;
    ASSERT_TRUE(plan.Build(planColumns));
    TCorvantineObject* a = m_planned.New(table);
    TCorvantineObject* b = m_plain.New(table);
    ASSERT_EQ(a->GetKey(), b->GetKey());
    uint8_t* base = a->InlineStorageHolding(plan.StorageEnd());
    ASSERT_NE(base, nullptr);

    // Only the links that this read registered are compared.
    const size_t linksBefore = m_plain.GetAllBackLinks().size();
    const size_t parentsBefore = m_plain.GetPendingParents().size();
    TBinaryReader planReader(bytes.data(), bytes.size());
    TReadOutcome planned;
    planned.ok = plan.Read(planReader, &m_planned, a, base);
    planned.position = planReader.GetPosition();
    planned.failed = planReader.Failed();

    TBinaryReader plainReader(bytes.data(), bytes.size());
    TReadOutcome plain;
    plain.ok = true;
    for (const TFieldDescriptor* d : columns) {
      uint8_t* storage = b->FieldStorage(*d);
      if (!ReadBinaryFieldValue(plainReader, storage, d->kind, d->id)) {
        plain.ok = false;
        break;
      }
      RegisterLoadedLinks(m_plain, b, *d, storage);
    }
    plain.position = plainReader.GetPosition();
    plain.failed = plainReader.Failed();

    EXPECT_EQ(planned.ok, plain.ok);
    EXPECT_EQ(planned.position, plain.position);
    EXPECT_EQ(planned.failed, plain.failed);
    for (size_t i = 0; i < columns.size(); ++i) {
      const TFieldDescriptor& d = *columns[i];
      EXPECT_EQ(Fingerprint(a->FieldStorage(*planColumns[i]), d.kind), Fingerprint(b->FieldStorage(d), d.kind))
          << "field " << d.id << " of kind " << d.kind;
    }
    const auto& planLinks = m_planned.GetAllBackLinks();
    const auto& plainLinks = m_plain.GetAllBackLinks();
    ASSERT_EQ(planLinks.size(), plainLinks.size());
    for (size_t i = linksBefore; i < planLinks.size(); ++i) {
      EXPECT_EQ(planLinks[i].source, plainLinks[i].source);
      EXPECT_EQ(planLinks[i].target, plainLinks[i].target);
      EXPECT_EQ(planLinks[i].fieldId, plainLinks[i].fieldId);
    }
    const auto& planParents = m_planned.GetPendingParents();
    const auto& plainParents = m_plain.GetPendingParents();
    ASSERT_EQ(planParents.size(), plainParents.size());
    for (size_t i = parentsBefore; i < planParents.size(); ++i) {
      EXPECT_EQ(planParents[i].parent, plainParents[i].parent);
      EXPECT_EQ(planParents[i].child, plainParents[i].child);
      EXPECT_EQ(planParents[i].fieldId, plainParents[i].fieldId);
    }
  }

  TTestRegistry m_planned;
  TTestRegistry m_plain;
};

TEST_F(BinaryColumnPlanTest, ReadsAsThePlainPathOnRandomStreamsCutAnywhere) {
  for (const int table : {testreg::kScenes, testreg::kValues, testreg::kThings}) {
    const TColumns fieldOrder = ColumnsOf(*m_plain.GetTableStructure(table));
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      TRandomStream stream(seed * 7919u + static_cast<uint32_t>(table));
      // Half the streams in the structure's order (runs of fixed-size
      // columns), half in a shuffled one, as another file may list them.
      TColumns columns = fieldOrder;
      if (seed % 2 == 0) std::shuffle(columns.begin(), columns.end(), stream.Random());
      for (const TFieldDescriptor* d : columns) stream.Value(d->kind);
      const std::vector<uint8_t> whole = stream.Bytes();
      ExpectSameReads(table, columns, whole);
      // Cut at a few random places, and at every byte for the first two.
      for (int cut = 0; cut < 6; ++cut) {
        const size_t length = stream.Below(static_cast<uint32_t>(whole.size()) + 1);
        ExpectSameReads(table, columns, std::vector<uint8_t>(whole.begin(), whole.begin() + length));
      }
      if (seed <= 2) {
        for (size_t length = 0; length < whole.size(); ++length) {
          ExpectSameReads(table, columns, std::vector<uint8_t>(whole.begin(), whole.begin() + length));
        }
      }
      if (HasFailure()) return;
    }
  }
}

TEST_F(BinaryColumnPlanTest, RefusesColumnsOutsideTheInlineStorage) {
  TBinaryColumnPlan plan;
  TFieldDescriptor extra(testreg::kInt, FK_INT, -1, -1);
  extra.extra = 1;
  TFieldDescriptor unplaced(testreg::kInt, FK_INT, -1, -1);
  unplaced.offset = -1;
  TFieldDescriptor gap(testreg::kInt, 5, -1, -1);
  for (const TFieldDescriptor* d : {&extra, &unplaced, &gap}) {
    const TColumns columns{d};
    EXPECT_FALSE(plan.Build(columns));
  }
  const TColumns none;
  EXPECT_TRUE(plan.Build(none));
  EXPECT_EQ(plan.StorageEnd(), 0u);
}

}  // namespace
