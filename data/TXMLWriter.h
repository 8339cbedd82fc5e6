// The XML form of the project writer: every call appends text to one memory
// buffer, which the concrete writers hand over when they close. The text is
// UTF-8 with the declaration line, one tag per line ended by CR LF and one
// tab of indentation per level; attribute values escape only '"', '&', '<'
// and '>'; booleans are T and F, floats "%f".
#pragma once

#include <string>

#include "data/TProjectFileWriter.h"
#include "files/TMemoryBuffer.h"

class TXMLWriter : public TProjectFileWriter {
 public:
  static constexpr int kIndentLevels = 10;

  TXMLWriter();
  ~TXMLWriter() override = default;

  void BeginElement(int id) override;
  void BeginElementWithChildren(int id) override;
  void WriteValueAttribute(int id, const TXMLValue& value) override;
  void WriteBoolAttribute(int id, bool value) override;
  void WriteFloatAttribute(int id, float value) override;
  void WriteIntAttribute(int id, int value) override;
  void WriteStringAttribute(int id, const TUtf8Buffer& value) override;
  void EndStartTag(bool hasChildren) override;
  void EndElement(int id) override;
  void WriteBoolList(int id, const TBitList& list) override;
  void WriteTextList(int id, const TTextList& list) override;
  void WriteFloatList(int id, const TFloatList& list) override;
  void WriteIntList(int id, const TIntList& list) override;
  void WritePointList(int id, const TPointList& list) override;
  void WritePathList(int id, const TStringList& list) override;
  void WriteSpriteList(int id, const TSpriteList& list) override;
  void WriteRectList(int id, const TRectList& list) override;
  void WriteSprite(int id, const TSprite& sprite) override;
  void WriteRect(int id, const TRect& rect) override;
  void WritePoint(int id, const TPoint& point) override;
  void WriteWStringAttribute(int id, const WString& value) override;

  // Tabs for the current depth, "<" and the name.
  void BeginElementByName(const char* name) override;
  void EndElementByName(const char* name) override;
  void WriteIntAttributeByName(const char* name, int value) override;

  int GetDepth() const { return m_depth; }
  const TMemoryBuffer& GetText() const { return m_buffer; }

  // Appends text escaped for an attribute value.
  static void AppendEscaped(std::string& out, const char* text);
  // Decimal text of an int, every value in full.
  static std::string IntText(int value);
  // The C library's "%f" with the "C" numeric conventions.
  static std::string FloatText(float value);

 protected:
  void Put(const char* text);
  void Put(const char* text, size_t length);
  void PutName(int id);
  void PutAttribute(int id, const char* valueText, size_t length);

  TMemoryBuffer m_buffer;
  int m_depth = 0;
  bool m_bufferFailed = false;  // an append ran out of memory

 private:
  std::string m_indent[kIndentLevels];
};

// The buffer behind a writer that keeps its text in memory; other writers
// append their bytes through it.
class TBufferedProjectFileWriter {
 public:
  virtual ~TBufferedProjectFileWriter() = default;
  virtual TMemoryBuffer& GetBuffer() = 0;
  virtual TMemoryBuffer& GetAppendBuffer() = 0;
  virtual WString GetFileName() const = 0;
};

// Keeps the text in memory: Close compresses and scrambles as the flags ask;
// the caller then takes the buffer.
class TXMLStringWriter : public TXMLWriter, public TBufferedProjectFileWriter {
 public:
  TXMLStringWriter() = default;
  // False when the text could not be held, compressed or scrambled; the
  // buffer is then not usable.
  bool Close() override;
  TMemoryBuffer& GetBuffer() override { return m_buffer; }
  TMemoryBuffer& GetAppendBuffer() override { return m_buffer; }
  WString GetFileName() const override { return m_fileName; }
  void SetFileName(const WString& name) { m_fileName = name; }

 private:
  WString m_fileName;
};

// Creates the file at once; nothing is written before Close, which scrambles
// as the flags ask (it never compresses) and writes the text.
class TXMLFileWriter : public TXMLWriter {
 public:
  explicit TXMLFileWriter(const WString& path);
  ~TXMLFileWriter() override;
  bool IsOpened() const { return TFile::IsOpened(); }
  // False when the file could not be created or written, or the scramble
  // failed.
  bool Close() override;

 private:
  WString m_path;
  int64_t m_streamPosition = 0;
};
