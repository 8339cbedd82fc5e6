// The XML project writer: elements, attributes and values as UTF-8 text in
// one buffer, and the string and file writers that hand it over.
#include "data/TXMLWriter.h"

#include <clocale>
#include <cstring>

#include "base/Log.h"
#include "base/Paths.h"
#include "files/XmlNames.h"

namespace {

// Turns a sequence of element and attribute calls into XML text that grows in one memory buffer.
// An element is opened by a Begin call, takes its attributes while the start tag is open, and is
// finished by EndStartTag; only one with children then needs a matching EndElement. The depth
// counter ties these calls to the indentation. A failed append sets a flag that stays set, so
// callers need not check each write and learn of it from Close. The string writer's Close leaves
// the result in the buffer, while the file writer's Close writes it out and frees it.
constexpr uint64_t kInitialRoom = 0x400000;
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// An id without a registered name is written in its numeric form, which the
// readers accept, so the document stays well-formed.
std::string NameOf(int id) {
  // An empty name is the sign that the id is not registered.
  const char* name = GetXmlName(id);
  if (name[0] != 0) return name;
  // Appended rather than "T" + text: g++ 12 takes the insert for an overlap
  // (a -Wrestrict false positive).
  std::string text = "T";
  // Id 1234 becomes T1234; the leading letter is needed because an XML name may not start with a
  // digit.
  text += TXMLWriter::IntText(id);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

void TXMLWriter::AppendEscaped(std::string& out, const char* text) {
  // Null adds nothing, and out keeps what it already held. Going byte by byte is fine for UTF-8,
  // since the bytes of a multi-byte character never equal one of the four escaped characters.
  if (text == nullptr) return;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += *p;
        break;
    }
  }
}

std::string TXMLWriter::IntText(int value) {
  char digits[12];
  int n = 0;
  // Negating as unsigned avoids the overflow that -2147483648 would cause as an int; its magnitude
  // becomes 2147483648, whose ten digits fit the array.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The body runs at least once, so 0 gives "0". Digits come out lowest first, 305 as 5, 0, 3, and
  // are reversed below.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text;
  if (value < 0) text += '-';
  while (n > 0) text += digits[--n];
  return text;
}

std::string TXMLWriter::FloatText(float value) {
  // Runs once, on the first call, and changes the numeric locale of the whole process; a locale
  // with a decimal comma would otherwise show up in the text.
  static const bool localeSet = [] {
    std::setlocale(LC_NUMERIC, "C");
    return true;
  }();
  (void)localeSet;
  char text[64];
  int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  if (n < 0) return "0.000000";
  // snprintf returns the length it wanted, not the length it stored, so the count is capped at the
  // 63 characters the array can hold. 1.5 gives "1.500000".
  return std::string(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

// Strings and paths are escaped here because WriteValueAttribute puts the result into the tag as
// it is. The other kinds yield no character that needs escaping, and an unknown kind gives an
// empty text.
std::string TXMLValue::ToXmlText() const {
  std::string out;
  switch (kind) {
    case kInt:
      return TXMLWriter::IntText(value);
    case kBool:
      return flag ? "T" : "F";
    case kFloat:
      return TXMLWriter::FloatText(number);
    case kString:
      TXMLWriter::AppendEscaped(out, WStringToUtf8(text).c_str());
      return out;
    case kPath:
      TXMLWriter::AppendEscaped(out, WStringToUtf8(path).c_str());
      return out;
    default:
      return out;
  }
}

// ---------------------------------------------------------------------------
// TXMLWriter
// ---------------------------------------------------------------------------

TXMLWriter::TXMLWriter() {
  // Level i holds i tabs, so the deepest string has nine.
  for (int i = 0; i < kIndentLevels; ++i) m_indent[i] = std::string(static_cast<size_t>(i), '\t');
  if (!m_buffer.Reserve(kInitialRoom)) m_bufferFailed = true;
  Put(kDeclaration);
}

void TXMLWriter::Put(const char* text, size_t length) {
  if (length == 0) return;
  if (!m_buffer.Append(text, length)) m_bufferFailed = true;
}

void TXMLWriter::Put(const char* text) { Put(text, std::strlen(text)); }

void TXMLWriter::PutName(int id) {
  std::string name = NameOf(id);
  Put(name.data(), name.size());
}

// The value must already be escaped, and the start tag must still be open.
void TXMLWriter::PutAttribute(int id, const char* valueText, size_t length) {
  Put(" ");
  PutName(id);
  Put("=\"");
  Put(valueText, length);
  Put("\"");
}

void TXMLWriter::BeginElementByName(const char* name) {
  // The indentation stops at the deepest level there is a string for.
  int level = m_depth < 0 ? 0 : (m_depth >= kIndentLevels ? kIndentLevels - 1 : m_depth);
  // Only the indentation is capped, not m_depth: at depth 12 the line gets nine tabs, and the end
  // tags still count back correctly. The tag is left open for attributes.
  Put(m_indent[level].data(), m_indent[level].size());
  Put("<");
  Put(name);
}

void TXMLWriter::BeginElement(int id) { BeginElementByName(NameOf(id).c_str()); }

void TXMLWriter::BeginElementWithChildren(int id) {
  BeginElement(id);
  EndStartTag(true);
}

void TXMLWriter::WriteValueAttribute(int id, const TXMLValue& value) {
  std::string text = value.ToXmlText();
  PutAttribute(id, text.data(), text.size());
}

void TXMLWriter::WriteBoolAttribute(int id, bool value) { PutAttribute(id, value ? "T" : "F", 1); }

void TXMLWriter::WriteFloatAttribute(int id, float value) {
  std::string text = FloatText(value);
  PutAttribute(id, text.data(), text.size());
}

void TXMLWriter::WriteIntAttribute(int id, int value) {
  std::string text = IntText(value);
  PutAttribute(id, text.data(), text.size());
}

void TXMLWriter::WriteStringAttribute(int id, const TUtf8Buffer& value) {
  std::string text;
  AppendEscaped(text, value.CStr());
  PutAttribute(id, text.data(), text.size());
}

// The depth grows only for an element with children. One closed with false is complete, and an
// EndElement after it would lower the depth once too often.
void TXMLWriter::EndStartTag(bool hasChildren) {
  if (hasChildren) {
    Put(">\r\n");
    ++m_depth;
  } else {
    Put("/>\r\n");
  }
}

// No stack of open elements is kept, so the caller has to pass the id it opened with.
void TXMLWriter::EndElement(int id) { EndElementByName(NameOf(id).c_str()); }

void TXMLWriter::EndElementByName(const char* name) {
  // Lowered before the indentation is chosen, so the end tag lines up with its start tag.
  if (m_depth > 0) --m_depth;
  int level = m_depth >= kIndentLevels ? kIndentLevels - 1 : m_depth;
  Put(m_indent[level].data(), m_indent[level].size());
  Put("</");
  Put(name);
  Put(">\r\n");
}

// The name goes out unescaped and has to be a valid XML name already.
void TXMLWriter::WriteIntAttributeByName(const char* name, int value) {
  const std::string text = IntText(value);
  Put(" ");
  Put(name);
  Put("=\"");
  Put(text.data(), text.size());
  Put("\"");
}

void TXMLWriter::WriteBoolList(int id, const TBitList& list) {
  // An empty bool or text list writes nothing at all, whereas the list writers further down still
  // write a start and an end tag.
  if (list.Empty()) return;
  BeginElementWithChildren(id);
  for (size_t i = 0; i < list.Size(); ++i) {
    BeginElement(XML_VALUE);
    WriteBoolAttribute(XML_VALUE, list.Get(i));
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WriteTextList(int id, const TTextList& list) {
  if (list.Empty()) return;
  BeginElementWithChildren(id);
  // Each language becomes one childless element carrying its text, sound file and language id.
  for (const TTextEntry& entry : list) {
    BeginElement(XML_TEXT);
    WriteStringAttribute(XML_TEXT_UPPER, entry.text);
    WriteStringAttribute(XML_PATH, entry.soundFile);
    WriteIntAttribute(XML_INT, entry.languageId);
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WriteFloatList(int id, const TFloatList& list) {
  BeginElementWithChildren(id);
  for (float value : list) {
    BeginElement(XML_FLOAT);
    WriteFloatAttribute(XML_FLOAT, value);
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WriteIntList(int id, const TIntList& list) {
  BeginElementWithChildren(id);
  for (int32_t value : list) {
    BeginElement(XML_INT);
    WriteIntAttribute(XML_INT, value);
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WritePointList(int id, const TPointList& list) {
  BeginElementWithChildren(id);
  for (const TPoint& point : list) WritePoint(XML_POINT, point);
  EndElement(id);
}

void TXMLWriter::WritePathList(int id, const TStringList& list) {
  BeginElementWithChildren(id);
  for (const TUtf8Buffer& text : list) {
    BeginElement(XML_PATH);
    WriteStringAttribute(XML_PATH, text);
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WriteSpriteList(int id, const TSpriteList& list) {
  BeginElementWithChildren(id);
  for (const TSprite& sprite : list) WriteSprite(XML_SPRITE, sprite);
  EndElement(id);
}

void TXMLWriter::WriteRectList(int id, const TRectList& list) {
  BeginElementWithChildren(id);
  for (const TRect& rect : list) WriteRect(XML_RECT, rect);
  EndElement(id);
}

void TXMLWriter::WriteSprite(int id, const TSprite& sprite) {
  BeginElement(id);
  WriteStringAttribute(XML_NAME, sprite.GetNameBuffer());
  WriteIntAttribute(XML_PAUSE, sprite.GetPause());
  WriteStringAttribute(XML_PATH, sprite.GetPathBuffer());
  // A fixed value, not read from the sprite.
  WriteIntAttribute(XML_TRANSPARENCY, 2);
  // The attributes have to be written before this call, as the position follows as a child
  // element.
  EndStartTag(true);
  WritePoint(XML_POSITION, sprite.GetPosition());
  EndElement(id);
}

void TXMLWriter::WriteRect(int id, const TRect& rect) {
  BeginElement(id);
  WriteIntAttribute(XML_TOP, rect.y);
  WriteIntAttribute(XML_LEFT, rect.x);
  // The file holds the four edges, not a width and height.
  WriteIntAttribute(XML_BOTTOM, rect.GetBottom());
  WriteIntAttribute(XML_RIGHT, rect.GetRight());
  EndStartTag(false);
}

void TXMLWriter::WritePoint(int id, const TPoint& point) {
  BeginElement(id);
  WriteIntAttribute(XML_X, point.x);
  WriteIntAttribute(XML_Y, point.y);
  EndStartTag(false);
}

void TXMLWriter::WriteWStringAttribute(int id, const WString& value) {
  WriteValueAttribute(id, TXMLValue::FromPath(value));
}

// ---------------------------------------------------------------------------
// The two concrete writers
// ---------------------------------------------------------------------------

bool TXMLStringWriter::Close() {
  if (m_bufferFailed) {
    LOG_ERR(u"TXMLStringWriter: the text did not fit into memory");
    return false;
  }
  // Compression comes before scrambling, so a reader has to undo the scramble first.
  if (IsCompressed() && !m_buffer.Compress()) return false;
  if (IsScrambled() && !m_buffer.ApplyPasswordScramble(GetPassword())) return false;
  return true;
}

TXMLFileWriter::TXMLFileWriter(const WString& path) : m_path(path) {
  // A failure is only logged here; the writer still accepts calls, and Close then returns false.
  if (!Create(path)) LOG_ERR(u"TXMLFileWriter: could not create '%s'", ShownPath(path));
}

TXMLFileWriter::~TXMLFileWriter() = default;

bool TXMLFileWriter::Close() {
  // Without an open file the collected text is dropped.
  if (!TFile::IsOpened()) {
    m_buffer.Free();
    return false;
  }
  bool ok = !m_bufferFailed;
  if (ok && IsScrambled()) ok = m_buffer.ApplyPasswordScramble(GetPassword());
  if (ok) {
    ok = WriteBytes(m_buffer.GetData(), static_cast<int64_t>(m_buffer.GetLength()));
    m_streamPosition = GetPosition();
  }
  // The file is closed even after a failed step, and a failing close makes the result false. The
  // TFile:: prefix is needed, since a plain Close() would call this method again.
  if (!TFile::Close()) ok = false;
  m_buffer.Free();
  if (!ok) LOG_ERR(u"TXMLFileWriter: could not write '%s'", ShownPath(m_path));
  return ok;
}
