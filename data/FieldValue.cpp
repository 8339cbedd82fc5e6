// Initial, reset and destroyed values of every field kind in packed
// storage, and the fallback values of the typed views.
#include "data/FieldValue.h"

#include "base/Log.h"

// ---------------------------------------------------------------------------
// Stored forms of buffers and sprites
// ---------------------------------------------------------------------------

void TValueStorage<TUtf8Buffer>::Load(TUtf8Buffer& value, const void* storage) {
  TUtf8Raw raw;
  std::memcpy(&raw, storage, sizeof raw);
  value.AdoptRaw(raw);
}

void TValueStorage<TUtf8Buffer>::Store(void* storage, TUtf8Buffer& value) {
  TUtf8Raw raw = value.ReleaseRaw();
  std::memcpy(storage, &raw, sizeof raw);
}

struct TSpriteStorage {
  static void Load(TSprite& value, const void* storage) {
    TSpriteRecord record;
    std::memcpy(&record, storage, sizeof record);
    value.m_name.AdoptRaw(record.name);
    value.m_width = record.width;
    value.m_height = record.height;
    value.m_position = record.position;
    value.m_path.AdoptRaw(record.path);
    value.m_flags = record.flags;
    value.m_pause = record.pause;
  }
  static void Store(void* storage, TSprite& value) {
    TSpriteRecord record;
    record.name = value.m_name.ReleaseRaw();
    record.width = value.m_width;
    record.height = value.m_height;
    record.position = value.m_position;
    record.path = value.m_path.ReleaseRaw();
    record.flags = value.m_flags;
    record.pause = value.m_pause;
    std::memcpy(storage, &record, sizeof record);
  }
};

void TValueStorage<TSprite>::Load(TSprite& value, const void* storage) { TSpriteStorage::Load(value, storage); }

void TValueStorage<TSprite>::Store(void* storage, TSprite& value) { TSpriteStorage::Store(storage, value); }

// ---------------------------------------------------------------------------
// Typed views and their fallbacks
// ---------------------------------------------------------------------------

namespace {

void LogNull(const char16_t* message) { LOG_INF(message); }

template <class T>
T& Fallback() {
  static T value{};
  return value;
}

// A list fallback is emptied on every use.
template <class L>
TValueRef<L> ListView(void* storage) {
  if (storage) return TValueRef<L>(storage);
  LogNull(u"value for list is NULL");
  L& fallback = Fallback<L>();
  fallback.Clear();
  return TValueRef<L>(&fallback);
}

TBackLinkRemover g_backLinkRemover = nullptr;

}  // namespace

TValueRef<bool> ValueAsBool(void* storage) {
  if (storage) return TValueRef<bool>(storage);
  LogNull(u"value for bool is NULL");
  Fallback<bool>() = false;
  return TValueRef<bool>(&Fallback<bool>());
}

TValueRef<int32_t> ValueAsInt(void* storage) {
  if (storage) return TValueRef<int32_t>(storage);
  LogNull(u"value for int is NULL");
  Fallback<int32_t>() = 0;
  return TValueRef<int32_t>(&Fallback<int32_t>());
}

TValueRef<float> ValueAsFloat(void* storage) {
  if (storage) return TValueRef<float>(storage);
  LogNull(u"value for float is NULL");
  Fallback<float>() = 0.0f;
  return TValueRef<float>(&Fallback<float>());
}

namespace {
struct TStringFallback {
  TUtf8Raw raw;
};
struct TPathFallback {
  TUtf8Raw raw;
};
}  // namespace

TValueRef<TUtf8Buffer> ValueAsString(void* storage) {
  if (storage) return TValueRef<TUtf8Buffer>(storage);
  LogNull(u"value for string is NULL");
  return TValueRef<TUtf8Buffer>(&Fallback<TStringFallback>().raw);
}

TValueRef<TUtf8Buffer> ValueAsPath(void* storage) {
  if (storage) return TValueRef<TUtf8Buffer>(storage);
  LogNull(u"value for path is NULL");
  return TValueRef<TUtf8Buffer>(&Fallback<TPathFallback>().raw);
}

TValueRef<TPoint> ValueAsPoint(void* storage) {
  if (storage) return TValueRef<TPoint>(storage);
  LogNull(u"value for point is NULL");
  Fallback<TPoint>() = TPoint(0, 0);
  return TValueRef<TPoint>(&Fallback<TPoint>());
}

TValueRef<TRect> ValueAsRect(void* storage) {
  if (storage) return TValueRef<TRect>(storage);
  LogNull(u"value for rect is NULL");
  Fallback<TRect>() = TRect(0, 0, 0, 0);
  return TValueRef<TRect>(&Fallback<TRect>());
}

TValueRef<TSprite> ValueAsSprite(void* storage) {
  if (storage) return TValueRef<TSprite>(storage);
  LogNull(u"value for sprite is NULL");
  TSpriteRecord& record = Fallback<TSpriteRecord>();
  {
    TValueRef<TSprite> clear(&record);
    clear->Clear();
  }
  return TValueRef<TSprite>(&record);
}

TValueRef<TLink> ValueAsLink(void* storage) {
  if (storage) return TValueRef<TLink>(storage);
  LogNull(u"value for TLink is NULL");
  Fallback<TLink>() = TLink();
  return TValueRef<TLink>(&Fallback<TLink>());
}

TValueRef<TRectList> ValueAsRectList(void* storage) { return ListView<TRectList>(storage); }
TValueRef<TSpriteList> ValueAsSpriteList(void* storage) { return ListView<TSpriteList>(storage); }
TValueRef<TPointList> ValueAsPointList(void* storage) { return ListView<TPointList>(storage); }
TValueRef<TStringList> ValueAsStringList(void* storage) { return ListView<TStringList>(storage); }
TValueRef<TIntList> ValueAsIntList(void* storage) { return ListView<TIntList>(storage); }
TValueRef<TFloatList> ValueAsFloatList(void* storage) { return ListView<TFloatList>(storage); }
TValueRef<TLinkList> ValueAsLinkList(void* storage) { return ListView<TLinkList>(storage); }
TValueRef<TTextList> ValueAsTextList(void* storage) { return ListView<TTextList>(storage); }
TValueRef<TBitList> ValueAsBoolList(void* storage) { return ListView<TBitList>(storage); }

// Path lists have the string list's form but a fallback of their own.
namespace {
struct TPathListFallback {
  TStringList list;
};
}  // namespace

TValueRef<TStringList> ValueAsPathList(void* storage) {
  if (storage) return TValueRef<TStringList>(storage);
  LogNull(u"value for list is NULL");
  TStringList& fallback = Fallback<TPathListFallback>().list;
  fallback.Clear();
  return TValueRef<TStringList>(&fallback);
}

// ---------------------------------------------------------------------------
// Init, reset, destroy
// ---------------------------------------------------------------------------

namespace {

template <class T>
void StoreZeroRecord(void* storage) {
  T record{};
  std::memcpy(storage, static_cast<const void*>(&record), sizeof record);
}

template <class L>
void ResetList(void* storage) {
  TValueRef<L> list = ListView<L>(storage);
  list->Clear();
}

template <class L>
void DestroyList(void* storage) {
  TValueRef<L> list(storage);
  list->Destroy();
}

}  // namespace

void FieldValueInit(int kind, void* storage) {
  switch (kind) {
    case FK_BOOL:
      ValueAsBool(storage) = false;
      return;
    case FK_INT:
      ValueAsInt(storage) = -1;
      return;
    case FK_FLOAT:
      ValueAsFloat(storage) = -1.0f;
      return;
    default:
      break;
  }
  if (storage == nullptr) return;
  switch (kind) {
    case FK_STRING:
    case FK_PATH:
      StoreZeroRecord<TUtf8Raw>(storage);
      break;
    case FK_POINT:
      StoreStored(storage, TPoint(0, 0));
      break;
    case FK_RECT:
      StoreStored(storage, TRect(0, 0, 0, 0));
      break;
    case FK_SPRITE:
      StoreZeroRecord<TSpriteRecord>(storage);
      break;
    case FK_LINK:
      StoreStored(storage, TLink());
      break;
    case FK_RECTLIST:
    case FK_SPRITELIST:
    case FK_POINTLIST:
    case FK_STRINGLIST:
    case FK_INTLIST:
    case FK_PATHLIST:
    case FK_FLOATLIST:
    case FK_LINKLIST:
    case FK_TEXTLIST:
      StoreZeroRecord<TValueList<int>>(storage);
      break;
    case FK_BOOLLIST:
      StoreZeroRecord<TBitList>(storage);
      break;
    default:
      break;
  }
}

void FieldValueReset(int kind, void* storage) {
  switch (kind) {
    case FK_BOOL:
      ValueAsBool(storage) = false;
      break;
    case FK_INT:
      ValueAsInt(storage) = -1;
      break;
    case FK_FLOAT:
      ValueAsFloat(storage) = -1.0f;
      break;
    case FK_STRING:
      ValueAsString(storage)->Clear();
      break;
    case FK_PATH:
      ValueAsPath(storage)->Clear();
      break;
    case FK_POINT:
      ValueAsPoint(storage) = TPoint(-1, -1);
      break;
    case FK_RECT:
      ValueAsRect(storage) = TRect(-1, -1, -1, -1);
      break;
    case FK_SPRITE:
      ValueAsSprite(storage)->Clear();
      break;
    case FK_LINK:
      ValueAsLink(storage)->Reset();
      break;
    case FK_RECTLIST:
      ResetList<TRectList>(storage);
      break;
    case FK_SPRITELIST:
      ResetList<TSpriteList>(storage);
      break;
    case FK_POINTLIST:
      ResetList<TPointList>(storage);
      break;
    case FK_STRINGLIST:
      ResetList<TStringList>(storage);
      break;
    case FK_PATHLIST:
      ValueAsPathList(storage)->Clear();
      break;
    case FK_INTLIST:
      ResetList<TIntList>(storage);
      break;
    case FK_FLOATLIST:
      ResetList<TFloatList>(storage);
      break;
    case FK_LINKLIST:
      ResetList<TLinkList>(storage);
      break;
    case FK_TEXTLIST:
      ResetList<TTextList>(storage);
      break;
    case FK_BOOLLIST:
      ResetList<TBitList>(storage);
      break;
    default:
      break;
  }
}

void SetBackLinkRemover(TBackLinkRemover remover) { g_backLinkRemover = remover; }

void FieldValueDestroy(int kind, void* storage, TCorvantineObject* holder) {
  if (storage == nullptr) return;
  switch (kind) {
    case FK_STRING:
    case FK_PATH: {
      TValueRef<TUtf8Buffer> text(storage);
      text->Clear();
      break;
    }
    case FK_SPRITE: {
      TValueRef<TSprite> sprite(storage);
      sprite->Clear();
      break;
    }
    case FK_LINK: {
      TLink link = LoadStored<TLink>(storage);
      if (holder && g_backLinkRemover && !link.target.IsEmpty() && !link.IsParent()) {
        g_backLinkRemover(holder, link.target, link.fieldId);
      }
      break;
    }
    case FK_LINKLIST: {
      TValueRef<TLinkList> links(storage);
      if (holder && g_backLinkRemover) {
        for (const TLink& link : *links) {
          if (!link.IsParent()) g_backLinkRemover(holder, link.target, link.fieldId);
        }
      }
      links->Destroy();
      break;
    }
    case FK_RECTLIST:
      DestroyList<TRectList>(storage);
      break;
    case FK_SPRITELIST:
      DestroyList<TSpriteList>(storage);
      break;
    case FK_POINTLIST:
      DestroyList<TPointList>(storage);
      break;
    case FK_STRINGLIST:
    case FK_PATHLIST:
      DestroyList<TStringList>(storage);
      break;
    case FK_INTLIST:
      DestroyList<TIntList>(storage);
      break;
    case FK_FLOATLIST:
      DestroyList<TFloatList>(storage);
      break;
    case FK_TEXTLIST:
      DestroyList<TTextList>(storage);
      break;
    case FK_BOOLLIST:
      DestroyList<TBitList>(storage);
      break;
    default:
      break;
  }
}
