// TArgValue: the tagged value that carries script-command arguments and
// results and the arguments and results of Lua hook calls. A type code
// (TArgType) and a 16-byte payload: bool, int, double, point and rect
// inline; strings, paths, sprites, object handles, text entries and lists
// as one owned heap object, which may be absent after Reset. The value owns
// its payload and frees it when the type changes, when it is cleared and
// when it ends. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "files/TUtf8Buffer.h"

// The codes are shared with the command argument syntaxes and their
// documentation. 21 and 22 are never held by a value: an argument syntax
// uses 21 to accept any kind and 22 for a Lua table that the command reads
// from the stack itself.
enum TArgType : int32_t {
  kArgNone = 0,
  kArgBool = 1,
  kArgInt = 2,
  kArgFloat = 3,
  kArgPoint = 4,
  kArgRect = 5,
  kArgString = 6,
  kArgPath = 7,
  kArgSprite = 8,
  kArgObject = 9,
  kArgText = 10,
  kArgIntList = 11,
  kArgFloatList = 12,
  kArgPointList = 13,
  kArgRectList = 14,
  kArgStringList = 15,
  kArgPathList = 16,
  kArgSpriteList = 17,
  kArgObjectList = 18,
  kArgTextList = 19,
  kArgBoolList = 20,
  kArgVariant = 21,
  kArgLuaTable = 22,
};

// The prefix that marks resource paths in scripts and game data; path
// values never hold it.
inline constexpr char16_t kCorPathPrefix[] = u"corpath:";

// Drops a leading "corpath:" (case-sensitive); other text stays.
WString StripCorPathPrefix(const WString& path);

class TArgValue {
 public:
  TArgValue() = default;
  ~TArgValue() { Clear(); }
  TArgValue(const TArgValue&) = delete;
  TArgValue& operator=(const TArgValue&) = delete;

  int32_t GetType() const { return m_type; }
  // Whether a heap kind holds its object (always true for inline kinds).
  bool HasPayload() const;

  void Clear();
  // The code's type with an empty payload (false, 0, (0,0), no heap object);
  // a code outside 1..20 gives type 0.
  void Reset(int32_t type);

  void SetBool(bool value);
  void SetInt(int32_t value);
  void SetFloat(double value);
  void SetPoint(const TPoint& value);
  void SetRect(const TRect& value);
  void SetString(const WString& value);
  void SetPath(const WString& value);  // without a leading "corpath:"
  void SetSprite(const TSprite& value);
  void SetObject(TCorvantineObject* object);  // adds a reference; null is kept as an empty handle
  void SetObjectRef(const TCorObjRef& value);  // reassigns a held handle in place
  void SetText(const TTextEntry& value);
  // A list setter keeps a vector of the same kind and refills it.
  void SetIntList(const std::vector<int32_t>& value);
  void SetFloatList(const std::vector<float>& value);
  void SetPointList(const std::vector<TPoint>& value);
  void SetRectList(const std::vector<TRect>& value);
  void SetStringList(const std::vector<TUtf8Buffer>& value);
  void SetPathList(const std::vector<TUtf8Buffer>& value);  // buffers taken as they are
  void SetSpriteList(const std::vector<TSprite>& value);
  void SetObjectList(const std::vector<TCorObjRef>& value);
  void SetTextList(const std::vector<TTextEntry>& value);
  void SetBoolList(const std::vector<bool>& value);

  // Each makes the value a list of its kind first (dropping other content).
  void AppendInt(int32_t value);
  void AppendFloat(float value);
  void AppendPoint(const TPoint& value);
  void AppendRect(const TRect& value);
  void AppendString(const WString& value);
  void AppendPath(const WString& value);  // without a leading "corpath:"
  void AppendSprite(const TSprite& value);
  void AppendObject(TCorvantineObject* object);  // null is ignored
  void AppendBool(bool value);

  // The payload for the getter's own type, else the default (false, 0,
  // (-1,-1) for a point, (0,0,0,0) for a rect, empty texts, lists and
  // handles). GetPoint and GetRect return a shared record that the next
  // call overwrites: copy it at once.
  bool GetBool() const;
  int32_t GetInt() const;
  float GetFloat() const;  // the double narrowed
  double GetDouble() const;
  const TPoint& GetPoint() const;
  const TRect& GetRect() const;
  const WString& GetString() const;
  const WString& GetPath() const;
  const TSprite& GetSprite() const;
  TCorObjRef GetObject() const;
  const TTextEntry& GetText() const;
  const std::vector<int32_t>& GetIntList() const;
  const std::vector<float>& GetFloatList() const;
  const std::vector<TPoint>& GetPointList() const;
  const std::vector<TRect>& GetRectList() const;
  const std::vector<TUtf8Buffer>& GetStringList() const;
  const std::vector<TUtf8Buffer>& GetPathList() const;
  const std::vector<TSprite>& GetSpriteList() const;
  const std::vector<TCorObjRef>& GetObjectList() const;
  const std::vector<TTextEntry>& GetTextList() const;
  const std::vector<bool>& GetBoolList() const;

  // True when the value was changed or accepted; false leaves it as it was.
  bool ConvertFloatToInt();      // float -> int, truncated toward zero
  bool ConvertToIntList();       // float list -> int list; none -> empty int list
  bool ConvertToObject();        // object text (ResolveObjectText, "(-2,-2)" the any-object); none -> empty handle
  bool ConvertToObjectList();    // string list -> object list, all or nothing; none -> empty list

  // A deep copy into target (a handle or list of target's own type is
  // reassigned in place).
  void CopyTo(TArgValue& target) const;

  // Pushes one value onto the engine's Lua stack, or nothing for type 0, a
  // heap kind without its object, or a code without a Lua form. Returns the
  // number pushed (0 or 1). A sprite list is pushed as an array of sprite
  // tables.
  int PushToLua() const;

 private:
  template <class T>
  T* Heap() const {
    return static_cast<T*>(m_payload.heap);
  }
  template <class T>
  std::vector<T>& ListOf(int32_t type);

  int32_t m_type = kArgNone;
  // A point is ints[0..1], a rectangle ints[0..3].
  union {
    bool boolean;
    int32_t integer;
    double number;
    int32_t ints[4];
    void* heap;
  } m_payload{};
};

static_assert(sizeof(TArgValue) == 24, "a tagged value is a code and a 16-byte payload");
