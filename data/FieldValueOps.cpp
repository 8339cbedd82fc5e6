// Whole-value operations dispatched on the field kind: assign, compare,
// parse, heap size and the hand-over to a project writer.
#include "data/FieldValueOps.h"

#include "data/TProjectFileWriter.h"
#include "files/TextConversions.h"
#include "files/XmlNames.h"
#include "files/XmlReading.h"

namespace {

// Runs one switch on the field kind per operation, so callers that know a field only by kind and
// address can copy, compare, parse, measure or write it. In each case the packed storage is
// reached through the ValueAs... view of that kind, while the caller's aligned value is read by
// As, an unchecked cast: the kind passed must match the real type behind the pointer. Assigning
// and parsing change the storage, and the other operations only read it. Output is split in two:
// scalars become attributes of a start tag the caller has open, and compound kinds become elements
// of their own, with links and link lists sharing one attribute helper.
template <class T>
const T& As(const void* value) {
  return *static_cast<const T*>(value);
}

// A sprite list is rebuilt so that, while the capacity suffices, existing
// elements are assigned (keeping their loaded size) and further ones are
// copy-constructed; otherwise every element is copy-constructed anew.
void AssignSpriteList(TSpriteList& target, const TSpriteList& source) {
  // Lists on the same element block are left alone, since the copy would read the very elements it
  // is writing.
  if (target.Data() == source.Data()) return;
  if (target.Capacity() >= source.Size()) {
    // With room for 8, a target of 5 and a source of 3 give common 3: three elements are assigned,
    // two are popped and nothing is pushed. A target of 2 and a source of 6 give common 2: two are
    // assigned and four are pushed. An empty source just pops everything.
    size_t common = target.Size() < source.Size() ? target.Size() : source.Size();
    for (size_t i = 0; i < common; ++i) target[i].Assign(source[i]);
    while (target.Size() > source.Size()) target.PopBack();
    for (size_t i = common; i < source.Size(); ++i) target.PushBack(source[i]);
  } else {
    // The old elements go first, so that Reserve has none to carry over, and the single Reserve
    // then covers all the pushes below.
    target.Destroy();
    target.Reserve(source.Size());
    for (const TSprite& s : source) target.PushBack(s);
  }
}

// Compares position by position and stops at the first difference, so order counts: {1, 2} and {2,
// 1} differ. Two empty lists are equal.
template <class L>
bool ListsEqual(const L& a, const L& b) {
  if (a.Size() != b.Size()) return false;
  for (size_t i = 0; i < a.Size(); ++i) {
    // Only == is asked of the element type. For floats this means that a list holding a NaN is not
    // even equal to itself.
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

// Unlike ListsEqual this ignores order: links {A, B} match {B, A}. Each link of the field is
// searched for from the start of value, so the cost grows with the square of the length: 100 links
// can take up to 10,000 comparisons.
bool LinkListsEqual(const TLinkList& field, const TLinkList& value) {
  if (field.Size() != value.Size()) return false;
  for (const TLink& a : field) {
    bool found = false;
    for (const TLink& b : value) {
      if (TLink::Equals(a, b)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

int64_t BufferBytes(const TUtf8Buffer& b) { return b.Size(); }

}  // namespace

void FieldValueAssign(int kind, void* storage, const void* value) {
  // A null value means there is nothing to copy and leaves the field as it was; it does not reset
  // the field.
  if (value == nullptr || (storage != nullptr && storage == value)) return;
  switch (kind) {
    case FK_BOOL:
      ValueAsBool(storage) = As<bool>(value);
      break;
    case FK_INT:
      ValueAsInt(storage) = As<int32_t>(value);
      break;
    case FK_FLOAT:
      ValueAsFloat(storage) = As<float>(value);
      break;
    case FK_POINT:
      ValueAsPoint(storage) = As<TPoint>(value);
      break;
    case FK_RECT:
      ValueAsRect(storage) = As<TRect>(value);
      break;
    case FK_STRING:
      ValueAsString(storage)->Assign(As<TUtf8Buffer>(value));
      break;
    case FK_PATH:
      // No ToForwardSlashes call follows here as it does in FieldValueParse, so a caller that
      // needs forward slashes must convert the path beforehand.
      ValueAsPath(storage)->Assign(As<TUtf8Buffer>(value));
      break;
    case FK_SPRITE: {
      const TSprite& source = As<TSprite>(value);
      TValueRef<TSprite> sprite = ValueAsSprite(storage);
      sprite->Assign(source);
      // Assign keeps the size the target had loaded, so the source's width and height are copied
      // separately. AssignSpriteList has no such step for the elements it assigns in place.
      sprite->SetSize(source.GetWidth(), source.GetHeight());
      break;
    }
    case FK_RECTLIST:
      ValueAsRectList(storage)->Assign(As<TRectList>(value));
      break;
    case FK_POINTLIST:
      ValueAsPointList(storage)->Assign(As<TPointList>(value));
      break;
    case FK_INTLIST:
      ValueAsIntList(storage)->Assign(As<TIntList>(value));
      break;
    case FK_FLOATLIST:
      ValueAsFloatList(storage)->Assign(As<TFloatList>(value));
      break;
    case FK_STRINGLIST:
      ValueAsStringList(storage)->Assign(As<TStringList>(value));
      break;
    case FK_PATHLIST:
      ValueAsPathList(storage)->Assign(As<TStringList>(value));
      break;
    case FK_TEXTLIST:
      ValueAsTextList(storage)->Assign(As<TTextList>(value));
      break;
    case FK_SPRITELIST: {
      TValueRef<TSpriteList> list = ValueAsSpriteList(storage);
      AssignSpriteList(*list, As<TSpriteList>(value));
      break;
    }
    case FK_BOOLLIST:
      ValueAsBoolList(storage)->Assign(As<TBitList>(value));
      break;
    default:  // links change only through the object's link operations
      break;
  }
}

// The result tells only equal from different and is no ordering: 3 against 5 and 5 against 3 both
// give -1, so it cannot serve for sorting. A null value counts as different from anything the
// field holds.
int FieldValueCompareTo(int kind, void* storage, const void* value) {
  if (value == nullptr) return -1;
  bool equal = false;
  switch (kind) {
    case FK_BOOL:
      equal = ValueAsBool(storage).Get() == As<bool>(value);
      break;
    case FK_INT:
      equal = ValueAsInt(storage).Get() == As<int32_t>(value);
      break;
    case FK_FLOAT:
      // This is an exact comparison without tolerance. A NaN differs from itself, so such a field
      // is reported as changed each time, while 0.0 and -0.0 count as equal.
      equal = ValueAsFloat(storage).Get() == As<float>(value);
      break;
    case FK_STRING:
      equal = ValueAsString(storage)->Equals(As<TUtf8Buffer>(value));
      break;
    case FK_PATH:
      equal = ValueAsPath(storage)->Equals(As<TUtf8Buffer>(value));
      break;
    case FK_POINT:
      equal = ValueAsPoint(storage).Get() == As<TPoint>(value);
      break;
    case FK_RECT:
      equal = ValueAsRect(storage).Get() == As<TRect>(value);
      break;
    case FK_SPRITE:
      equal = ValueAsSprite(storage)->Equals(As<TSprite>(value));
      break;
    case FK_LINK:
      // Links and link lists can be compared here although FieldValueAssign ignores them, so a
      // difference found for these kinds cannot be settled by assigning.
      equal = TLink::Equals(ValueAsLink(storage).Get(), As<TLink>(value));
      break;
    case FK_RECTLIST:
      equal = ListsEqual(ValueAsRectList(storage).Get(), As<TRectList>(value));
      break;
    case FK_POINTLIST:
      equal = ListsEqual(ValueAsPointList(storage).Get(), As<TPointList>(value));
      break;
    case FK_INTLIST:
      equal = ListsEqual(ValueAsIntList(storage).Get(), As<TIntList>(value));
      break;
    case FK_FLOATLIST:
      equal = ListsEqual(ValueAsFloatList(storage).Get(), As<TFloatList>(value));
      break;
    case FK_STRINGLIST:
      equal = ListsEqual(ValueAsStringList(storage).Get(), As<TStringList>(value));
      break;
    case FK_PATHLIST:
      equal = ListsEqual(ValueAsPathList(storage).Get(), As<TStringList>(value));
      break;
    case FK_SPRITELIST:
      equal = ListsEqual(ValueAsSpriteList(storage).Get(), As<TSpriteList>(value));
      break;
    case FK_BOOLLIST:
      equal = ValueAsBoolList(storage).Get() == As<TBitList>(value);
      break;
    case FK_LINKLIST:
      equal = LinkListsEqual(ValueAsLinkList(storage).Get(), As<TLinkList>(value));
      break;
    default:  // text lists are never equal, so a setter always stores them
      equal = false;
      break;
  }
  return equal ? 0 : -1;
}

void FieldValueParse(const char* begin, const char* end, int kind, void* storage, TUtf8Arena* arena) {
  // A null begin or a reversed range becomes the empty range [begin, begin), so the parsers below
  // never get an end that lies before its begin.
  if (begin == nullptr || end < begin) end = begin;
  switch (kind) {
    case FK_BOOL:
      ValueAsBool(storage) = ParseBoolText(begin, end);
      break;
    case FK_INT:
      ValueAsInt(storage) = ParseDecimalInt(begin, end);
      break;
    case FK_FLOAT:
      ValueAsFloat(storage) = RangeToFloat(begin, end);
      break;
    case FK_STRING:
      ValueAsString(storage)->AssignRange(begin, end, arena);
      break;
    case FK_PATH: {
      TValueRef<TUtf8Buffer> path = ValueAsPath(storage);
      path->AssignRange(begin, end, arena);
      // The slashes are changed in the field's own bytes, which is why the copy comes first; the
      // text in [begin, end) is only read.
      ToForwardSlashes(path->Data());
      break;
    }
    default:
      break;
  }
}

// Counts elements in use, not reserved capacity, so a list with spare room reports less than it
// holds. Kinds without a case, such as the numbers, points, rects and single links, give 0.
int64_t FieldValueHeapSize(int kind, void* storage) {
  int64_t bytes = 0;
  switch (kind) {
    case FK_STRING:
      // Size takes in the terminating zero of a set text, so "abc" counts as 4.
      return ValueAsString(storage)->Size();
    case FK_PATH:
      return ValueAsPath(storage)->Size();
    case FK_SPRITE: {
      TValueRef<TSprite> sprite = ValueAsSprite(storage);
      return sprite->GetNameBuffer().Size() + sprite->GetPathBuffer().Size();
    }
    case FK_RECTLIST:
      // The cast comes before the multiplication so that the product is formed in 64 bits; 3 rects
      // give 48.
      return static_cast<int64_t>(ValueAsRectList(storage)->Size()) * 16;
    case FK_POINTLIST:
      return static_cast<int64_t>(ValueAsPointList(storage)->Size()) * 8;
    case FK_INTLIST:
      return static_cast<int64_t>(ValueAsIntList(storage)->Size()) * 4;
    case FK_FLOATLIST:
      return static_cast<int64_t>(ValueAsFloatList(storage)->Size()) * 4;
    case FK_LINKLIST:
      return static_cast<int64_t>(ValueAsLinkList(storage)->Size()) * 12;
    case FK_STRINGLIST:
    case FK_PATHLIST: {
      // Both kinds hold a TStringList, but the view must still be picked by kind, because null
      // storage gets the fallback and log line of its own view.
      TValueRef<TStringList> list = kind == FK_STRINGLIST ? ValueAsStringList(storage) : ValueAsPathList(storage);
      // Each element adds a fixed 16 to its text bytes: texts of 5 and 2 bytes give 21 + 18 = 39.
      for (const TUtf8Buffer& b : *list) bytes += 16 + BufferBytes(b);
      return bytes;
    }
    case FK_SPRITELIST: {
      TValueRef<TSpriteList> list = ValueAsSpriteList(storage);
      for (const TSprite& s : *list) bytes += 64 + s.GetNameBuffer().Size() + s.GetPathBuffer().Size();
      return bytes;
    }
    case FK_TEXTLIST: {
      TValueRef<TTextList> list = ValueAsTextList(storage);
      for (const TTextEntry& e : *list) bytes += 40 + e.text.Size() + e.soundFile.Size();
      return bytes;
    }
    case FK_BOOLLIST:
      return static_cast<int64_t>(ValueAsBoolList(storage)->Size());
    default:
      return 0;
  }
}

// Opens no element itself, so it must be called while the start tag of the owning element is still
// open. A compound kind writes nothing here and belongs to WriteFieldElement.
void WriteFieldAttribute(TProjectFileWriter& writer, int kind, int fieldId, void* storage) {
  switch (kind) {
    case FK_BOOL:
      writer.WriteBoolAttribute(fieldId, ValueAsBool(storage).Get());
      break;
    case FK_INT:
      writer.WriteIntAttribute(fieldId, ValueAsInt(storage).Get());
      break;
    case FK_FLOAT:
      writer.WriteFloatAttribute(fieldId, ValueAsFloat(storage).Get());
      break;
    case FK_STRING:
      writer.WriteStringAttribute(fieldId, ValueAsString(storage).Get());
      break;
    case FK_PATH:
      writer.WriteStringAttribute(fieldId, ValueAsPath(storage).Get());
      break;
    default:
      break;
  }
}

// The result is also true for a kind without a case, such as a bool, for which nothing is written,
// so it does not tell whether an element came out.
bool WriteFieldElement(TProjectFileWriter& writer, int kind, int fieldId, void* storage) {
  switch (kind) {
    case FK_POINT:
      writer.WritePoint(fieldId, ValueAsPoint(storage).Get());
      break;
    case FK_RECT:
      writer.WriteRect(fieldId, ValueAsRect(storage).Get());
      break;
    case FK_SPRITE:
      writer.WriteSprite(fieldId, ValueAsSprite(storage).Get());
      break;
    case FK_POINTLIST:
      writer.WritePointList(fieldId, ValueAsPointList(storage).Get());
      break;
    case FK_RECTLIST:
      writer.WriteRectList(fieldId, ValueAsRectList(storage).Get());
      break;
    case FK_SPRITELIST:
      writer.WriteSpriteList(fieldId, ValueAsSpriteList(storage).Get());
      break;
    case FK_INTLIST:
      writer.WriteIntList(fieldId, ValueAsIntList(storage).Get());
      break;
    case FK_FLOATLIST:
      writer.WriteFloatList(fieldId, ValueAsFloatList(storage).Get());
      break;
    case FK_TEXTLIST:
      writer.WriteTextList(fieldId, ValueAsTextList(storage).Get());
      break;
    case FK_BOOLLIST:
      writer.WriteBoolList(fieldId, ValueAsBoolList(storage).Get());
      break;
    case FK_STRINGLIST:
      writer.WritePathList(fieldId, ValueAsStringList(storage).Get());
      break;
    case FK_PATHLIST:
      writer.WritePathList(fieldId, ValueAsPathList(storage).Get());
      break;
    case FK_LINK:
      ValueAsLink(storage).Get().WriteXml(writer, fieldId);
      break;
    case FK_LINKLIST:
      WriteLinkListXml(writer, fieldId, ValueAsLinkList(storage).Get());
      break;
    default:
      break;
  }
  return true;
}

namespace {

// Must run between BeginElement and EndStartTag. Single links and list entries both go through it,
// so a change to the names or their order alters both forms in the file.
void WriteLinkAttributes(TProjectFileWriter& writer, const TLink& link) {
  writer.WriteBoolAttribute(XML_PARENT_LINK, link.IsParent());
  writer.WriteIntAttribute(XML_ID, link.target.objectId);
  writer.WriteIntAttribute(XML_TABLE_ID, link.target.tableIndex);
  writer.WriteBoolAttribute(XML_LINK_ANY, link.IsAny());
}

}  // namespace

// The element is complete after EndStartTag(false), and no EndElement follows; adding one would
// unbalance the output.
void TLink::WriteXml(TProjectFileWriter& writer, int field) const {
  writer.BeginElement(field);
  WriteLinkAttributes(writer, *this);
  writer.EndStartTag(false);
}

void WriteLinkListXml(TProjectFileWriter& writer, int fieldId, const TLinkList& links) {
  // This call needs no EndStartTag before the first child, but it does need the EndElement with
  // the same fieldId after the loop. An empty list still writes its element, just without
  // children.
  writer.BeginElementWithChildren(fieldId);
  for (const TLink& link : links) {
    writer.BeginElement(XML_LINK);
    WriteLinkAttributes(writer, link);
    writer.EndStartTag(false);
  }
  writer.EndElement(fieldId);
}
