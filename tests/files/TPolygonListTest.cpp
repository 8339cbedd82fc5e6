// The owning list of polygons: copies and adopted polygons, erasing, and
// destroying the whole list.
#include "files/TPolygonList.h"

#include <gtest/gtest.h>

namespace {

TEST(TPolygonListTest, OwnsItsPolygons) {
  TPolygonList list;
  list.AppendCopy({TPoint(1, 2), TPoint(3, 4)});
  list.Append(new TPolygonList::TPolygon{TPoint(5, 6)});
  list.Append(nullptr);
  ASSERT_EQ(list.Size(), 2u);
  list.EraseAt(0);
  EXPECT_EQ(list[0][0], TPoint(5, 6));
  list.EraseAt(5);
  list.Destroy();
  EXPECT_TRUE(list.Empty());
}

}  // namespace
