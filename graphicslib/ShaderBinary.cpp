// Reading CSBIN entries, packing and unpacking CSCBIN texts and looking up
// the built-in shader set. Every text is outside input: the reader only moves
// forward and never reads outside the text.
#include "graphicslib/ShaderBinary.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/WString.h"
#include "files/Digest.h"
#include "graphicslib/BuiltinShaders.h"
#include "graphicslib/Shader.h"

namespace {

constexpr char kCsbinMagic[] = "CSBIN\n";
constexpr size_t kMagicLength = 6;
constexpr char kCscbinTag[] = "CSCBIN";
// Larger stored lengths are refused: no shader comes near, and zlib cannot
// inflate more than about 1032 bytes from one.
constexpr int64_t kMaxInflatedShader = 64 * 1024 * 1024;
constexpr int64_t kMaxInflateRatio = 1032;

// A forward-only reader over [begin, end) of the text.
class TFieldReader {
 public:
  TFieldReader(const char* begin, const char* end) : m_at(begin), m_end(end) {}

  bool AtEnd() const { return m_at >= m_end; }
  const char* At() const { return m_at; }
  size_t Left() const { return AtEnd() ? 0 : size_t(m_end - m_at); }
  char Peek() const { return AtEnd() ? '\0' : *m_at; }

  // The bytes up to the next ";" (consumed) or the end.
  std::string Field() {
    const char* start = m_at;
    while (m_at < m_end && *m_at != ';') ++m_at;
    std::string field(start, m_at);
    if (m_at < m_end) ++m_at;
    return field;
  }

  // An optional "-", then every character up to the next ";" taken as a
  // decimal digit. Values beyond 32 bits saturate (and so run past any text).
  int64_t Number() {
    bool negative = false;
    if (m_at < m_end && *m_at == '-') {
      negative = true;
      ++m_at;
    }
    int64_t value = 0;
    for (; m_at < m_end && *m_at != ';'; ++m_at) {
      value = value * 10 + (int64_t(*m_at) - '0');
      if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
      if (value < -int64_t(INT32_MAX)) value = -int64_t(INT32_MAX);
    }
    if (m_at < m_end) ++m_at;
    return negative ? -value : value;
  }

  void Skip(size_t count) { m_at += count; }

 private:
  const char* m_at;
  const char* m_end;
};

int32_t ToInt32(int64_t value) { return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value); }

void ParseInputs(const char* begin, const char* end, TShaderBinaryEntry& entry) {
  TFieldReader reader(begin, end);
  for (;;) {
    std::string name = reader.Field();
    if (name.empty()) return;
    TShaderInputRecord input;
    input.name = std::move(name);
    input.components = ToInt32(reader.Number());
    input.componentBytes = ToInt32(reader.Number());
    input.semantic = reader.Field();
    entry.inputs.push_back(std::move(input));
  }
}

void ParseConstants(const char* begin, const char* end, TShaderBinaryEntry& entry) {
  TFieldReader reader(begin, end);
  while (!reader.AtEnd()) {
    std::string name = reader.Field();
    if (name == "#size") {
      entry.size = ToInt32(reader.Number());
      return;
    }
    TShaderConstantRecord record;
    record.name = std::move(name);
    record.offset = ToInt32(reader.Number());
    if (reader.Peek() >= '0' && reader.Peek() <= '9') record.type = ToInt32(reader.Number());
    entry.constants.push_back(std::move(record));
  }
}

void LogMissing(const char* language, const char* name) {
  LOG_ERR(u"Shader Binary doesnt contain %s %s", MakeWideString(language), MakeWideString(name));
  LOG_ERR(u"Shader Binary incompatible %s", MakeWideString(name));
  LOG_ERR(u"Shader Binary doesnt exist %s", MakeWideString(name));
}

// An entry whose length runs outside the text ends the search.
void LogDamagedEntry(const char* name, const std::string& language, const std::string& stage, const char16_t* part,
                     int64_t length, size_t left) {
  LOG_WARN(u"Shader Binary %s: the %s of its %s %s entry, %lld bytes, lies outside the %lld bytes that follow; "
           u"nothing after it is read",
           MakeWideString(name), part, MakeWideString(language.c_str()), MakeWideString(stage.c_str()),
           static_cast<long long>(length), static_cast<long long>(left));
}

// The largest constant block of any back end: 4096 registers of four floats.
constexpr int32_t kMaxConstantFloats = 4096 * 4;

// What is absurd in a layout that the devices take anyway (empty when
// nothing is): inputs of more than four components or eight bytes each, a
// block of fewer than no floats, constants at negative offsets or past the
// block. The constant block makes at least one register and never stores
// outside itself; the devices leave such inputs unfed.
std::string AbsurdLayoutPart(const TShaderBinaryEntry& entry) {
  for (const TShaderInputRecord& input : entry.inputs) {
    if (input.components < 0 || input.components > 4 || input.componentBytes < 0 || input.componentBytes > 8) {
      return "its input \"" + input.name + "\" has " + std::to_string(input.components) + " components of " +
             std::to_string(input.componentBytes) + " bytes";
    }
  }
  if (entry.size < 0) return "its constants take " + std::to_string(entry.size) + " floats";
  for (const TShaderConstantRecord& record : entry.constants) {
    // A texture's offset is its slot, outside the block.
    const bool texture = record.name.compare(0, 3, kTexturePrefix) == 0;
    if (record.offset < 0 || (!texture && entry.size > 0 && record.offset >= entry.size)) {
      return "its constant \"" + record.name + "\" lies at float " + std::to_string(record.offset) +
             " of a block of " + std::to_string(entry.size);
    }
  }
  return std::string();
}

void WarnAbsurdLayout(const char* name, const char* language, const char* stage, const std::string& what,
                      const char16_t* consequence) {
  if (!IsFirstLogOf(std::string("shader layout ") + name + " " + language + " " + stage)) return;
  LOG_WARN(u"Shader Binary %s: the layout of its %s %s entry is absurd: %s; %s", MakeWideString(name),
           MakeWideString(language), MakeWideString(stage), MakeWideString(what.c_str()), consequence);
}

}  // namespace

bool ReadShaderBinaryEntry(const std::string& text, const char* name, const char* language, const char* stage,
                           TShaderBinaryEntry& entry) {
  entry = TShaderBinaryEntry();
  if (name == nullptr) name = "";
  if (text.size() <= kMagicLength) {
    LOG_ERR(u"Shader Binary doesnt exist %s", MakeWideString(name));
    return false;
  }
  if (std::memcmp(text.data(), kCsbinMagic, kMagicLength) != 0) {
    LOG_ERR(u"Shader Binary incompatible %s", MakeWideString(name));
    LOG_ERR(u"Shader Binary doesnt exist %s", MakeWideString(name));
    return false;
  }
  TFieldReader reader(text.data() + kMagicLength, text.data() + text.size());
  while (!reader.AtEnd()) {
    const std::string entryLanguage = reader.Field();
    const std::string entryStage = reader.Field();
    const int64_t layoutLength = reader.Number();
    if (layoutLength < 0 || size_t(layoutLength) > reader.Left()) {
      LogDamagedEntry(name, entryLanguage, entryStage, u"layout", layoutLength, reader.Left());
      break;
    }
    const bool match = entryLanguage == language && entryStage == stage;
    const char* layout = reader.At();
    reader.Skip(size_t(layoutLength));
    const int64_t codeLength = reader.Number();
    // The last code field may lack its final byte (which is then a zero).
    if (codeLength < 0 || size_t(codeLength) > reader.Left() + 1) {
      LogDamagedEntry(name, entryLanguage, entryStage, u"code", codeLength, reader.Left());
      break;
    }
    if (!match) {
      reader.Skip(std::min(size_t(codeLength), reader.Left()));
      continue;
    }
    const char* layoutEnd = layout + layoutLength;
    const char* hash = static_cast<const char*>(std::memchr(layout, '#', size_t(layoutLength)));
    ParseInputs(layout, hash != nullptr ? hash : layoutEnd, entry);
    if (hash != nullptr) ParseConstants(hash + 1, layoutEnd, entry);
    // The devices make constant blocks of this size: one larger than any
    // back end has would take gigabytes, and is refused.
    if (entry.size > kMaxConstantFloats) {
      WarnAbsurdLayout(name, language, stage,
                       "its constants take " + std::to_string(entry.size) + " floats, more than the " +
                           std::to_string(kMaxConstantFloats) + " of any back end",
                       u"the entry is not used");
      entry = TShaderBinaryEntry();
      return false;
    }
    if (const std::string absurd = AbsurdLayoutPart(entry); !absurd.empty()) {
      WarnAbsurdLayout(name, language, stage, absurd, u"that part is left out");
    }
    const size_t present = std::min(size_t(codeLength), reader.Left());
    entry.code.assign(reader.At(), present);
    entry.code.resize(size_t(codeLength), '\0');
    return true;
  }
  LogMissing(language, name);
  return false;
}

std::string DecompressShaderBinary(const std::string& text) {
  if (text.size() < 6 || text.find(kCscbinTag) == std::string::npos) return std::string();
  const std::string decoded = Base64Decode(text.substr(6));
  if (decoded.size() < 4) return std::string();
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(decoded.data());
  const int32_t stored = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                 uint32_t(bytes[3]) << 24);
  const int64_t compressedBytes = int64_t(decoded.size()) - 4;
  if (stored <= 0 || stored > kMaxInflatedShader || stored > kMaxInflateRatio * compressedBytes) {
    LOG_ERR(u"decompressing shader failed");
    return std::string();
  }
  std::string result(size_t(stored), '\0');
  uLongf room = uLongf(stored);
  if (uncompress(reinterpret_cast<Bytef*>(result.data()), &room, bytes + 4, uLong(compressedBytes)) != Z_OK) {
    LOG_ERR(u"decompressing shader failed");
    return std::string();
  }
  return result;
}

std::string CompressShaderBinary(const std::string& csbin) {
  uLongf room = compressBound(uLong(csbin.size()));
  std::string packed(4 + room, '\0');
  const uint32_t length = uint32_t(csbin.size());
  for (int i = 0; i < 4; ++i) packed[size_t(i)] = char((length >> (8 * i)) & 0xFF);
  if (compress2(reinterpret_cast<Bytef*>(packed.data() + 4), &room, reinterpret_cast<const Bytef*>(csbin.data()),
                uLong(csbin.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return std::string();
  }
  packed.resize(4 + room);
  return std::string(kCscbinTag) + Base64Encode(packed.data(), int32_t(packed.size()));
}

bool FindBuiltinShader(const char* name, std::string& out) {
  if (name == nullptr) return false;
  for (const TBuiltinShader& shader : kBuiltinShaderTable) {
    if (std::strcmp(shader.name, name) != 0) continue;
    std::string text(size_t(shader.inflatedSize), '\0');
    uLongf room = uLongf(shader.inflatedSize);
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &room, shader.compressed, uLong(shader.compressedSize)) !=
        Z_OK) {
      return false;
    }
    out = std::move(text);
    return true;
  }
  return false;
}
