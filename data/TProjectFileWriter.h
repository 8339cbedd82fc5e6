// The abstract writer of project files and savegames. Objects, tables and
// the registry write themselves only through these operations; TXMLWriter
// turns them into XML and the binary writer into "CBIN" data.
//
// The writer family lives in the object model (data/) and not beside the
// container formats (files/) because its operations speak in the object
// model's value types: sprites, text entries and the stored list forms of
// the field kinds. It stands on the project file object of files/.
#pragma once

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/FieldValue.h"
#include "files/TFile.h"
#include "files/TUtf8Buffer.h"

// A tagged attribute value: none, int, string, bool, float or path.
struct TXMLValue {
  enum Kind : int { kNone = 0, kInt = 1, kString = 2, kBool = 3, kFloat = 4, kPath = 5 };

  int value = 0;
  WString text;
  bool flag = false;
  float number = 0.0f;
  WString path;
  int kind = kNone;

  TXMLValue() = default;
  static TXMLValue FromInt(int v) {
    TXMLValue x;
    x.value = v;
    x.kind = kInt;
    return x;
  }
  static TXMLValue FromString(const WString& s) {
    TXMLValue x;
    x.text = s;
    x.kind = kString;
    return x;
  }
  static TXMLValue FromBool(bool b) {
    TXMLValue x;
    x.flag = b;
    x.kind = kBool;
    return x;
  }
  static TXMLValue FromFloat(float f) {
    TXMLValue x;
    x.number = f;
    x.kind = kFloat;
    return x;
  }
  static TXMLValue FromPath(const WString& p) {
    TXMLValue x;
    x.path = p;
    x.kind = kPath;
    return x;
  }

  // The attribute text in UTF-8, escaped.
  std::string ToXmlText() const;
};

class TProjectFileWriter : public TCedFile {
 public:
  // Flag bits of the file word that ask a writer to compress or scramble when it closes.
  static constexpr uint32_t kCompress = kEntryCompressed;
  static constexpr uint32_t kScramble = kEntryScrambled;

  ~TProjectFileWriter() override = default;

  virtual bool Close() = 0;
  virtual void BeginElement(int id) = 0;
  virtual void BeginElementWithChildren(int id) = 0;
  virtual void WriteValueAttribute(int id, const TXMLValue& value) = 0;
  virtual void WriteBoolAttribute(int id, bool value) = 0;
  virtual void WriteFloatAttribute(int id, float value) = 0;
  virtual void WriteIntAttribute(int id, int value) = 0;
  virtual void WriteStringAttribute(int id, const TUtf8Buffer& value) = 0;
  virtual void EndStartTag(bool hasChildren) = 0;
  virtual void EndElement(int id) = 0;
  virtual void WriteBoolList(int id, const TBitList& list) = 0;
  virtual void WriteTextList(int id, const TTextList& list) = 0;
  virtual void WriteFloatList(int id, const TFloatList& list) = 0;
  virtual void WriteIntList(int id, const TIntList& list) = 0;
  virtual void WritePointList(int id, const TPointList& list) = 0;
  // Path lists and string lists.
  virtual void WritePathList(int id, const TStringList& list) = 0;
  virtual void WriteSpriteList(int id, const TSpriteList& list) = 0;
  virtual void WriteRectList(int id, const TRectList& list) = 0;
  virtual void WriteSprite(int id, const TSprite& sprite) = 0;
  virtual void WriteRect(int id, const TRect& rect) = 0;
  virtual void WritePoint(int id, const TPoint& point) = 0;
  virtual void WriteWStringAttribute(int id, const WString& value) = 0;
  // Elements and attributes whose names have no id (a savegame's objects
  // made at run time and their parents).
  virtual void BeginElementByName(const char* name) = 0;
  virtual void EndElementByName(const char* name) = 0;
  virtual void WriteIntAttributeByName(const char* name, int value) = 0;
};
