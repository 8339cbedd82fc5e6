// The name table: texts in a list indexed by id, found through a name map
// of 4,096 buckets that never rehashes.

#include "nemra/ast/NameTable.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "base/Log.h"

namespace {

constexpr const char* kPredefinedNames[kPredefinedNameCount] = {
    "",           "object",     "pobject",       "null",       "Regex",      "string",        "wstring",
    "__ActionPartsNR", "sprite", "point",        "text",       "rect",       "Map",           "CoroutineVoid",
    "Coroutine",  "mat3",       "mat4",          "vec2",       "vec3",       "vec4",          "path",
    "Color",      "DateTime",   "Ease",          "Enumerable", "Enumerator", "this",          "default",
    "GetEnumerator", "Index",   "newValue",      "ToString",   "Assign",     "Clone",         "Newindex",
    "MoveNext",   "Current",    "Refindex",      "Len",        "Eq",         "Resume",        "Reset",
    "current",    "IntPtr",     "__state",       "AudioSource",
};

// A full table (32,768 names) keeps its chains at 8 names: with 128 buckets
// each lookup in a script that fills it compared up to 256 texts.
constexpr uint32_t kNameBuckets = 4096;

}  // namespace

TNameTable::TNameTable() : m_ids(kNameBuckets) {}

void TNameTable::FillPredefined() {
  for (const char* name : kPredefinedNames) {
    const size_t length = std::strlen(name);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), name, length + 1);
    m_texts.push_back(std::move(copy));
    m_ids.GetOrAdd(std::string_view(name, length)) = Count() - 1;
  }
}

uint16_t TNameTable::Intern(std::string_view utf8Name) {
  if (utf8Name.empty()) return 0;
  if (m_texts.empty()) FillPredefined();
  if (const int* id = m_ids.FindSlot(utf8Name)) return static_cast<uint16_t>(*id);
  if (Count() >= kMaxNameCount) {
    // A further id would not fit the int16 of nodes and types and would
    // alias an existing name.
    if (TNameRefusalWatch* watch = ActiveNameRefusalWatch()) {
      ++watch->refused;
    } else if (!m_refusedLogged) {
      m_refusedLogged = true;
      LOG_ERR(u"too many names");
    }
    return 0;
  }
  auto copy = std::make_unique<char[]>(utf8Name.size() + 1);
  std::memcpy(copy.get(), utf8Name.data(), utf8Name.size());
  copy[utf8Name.size()] = '\0';
  m_texts.push_back(std::move(copy));
  m_ids.GetOrAdd(utf8Name) = Count() - 1;
  return static_cast<uint16_t>(Count() - 1);
}

const char* TNameTable::Text(int id) {
  // The fixed names answer even before anything was interned.
  if (m_texts.empty()) FillPredefined();
  if (id < 0 || id >= Count()) return "";
  return m_texts[static_cast<size_t>(id)].get();
}

namespace {
TNameRefusalWatch* g_activeWatch = nullptr;
}  // namespace

TNameRefusalWatch::TNameRefusalWatch() {
  assert(!g_activeWatch && "one name refusal watch at a time");
  g_activeWatch = this;
}
TNameRefusalWatch::~TNameRefusalWatch() { g_activeWatch = nullptr; }
TNameRefusalWatch* ActiveNameRefusalWatch() { return g_activeWatch; }

namespace {
TNameTable& ProgramNames() {
  static TNameTable table;
  return table;
}
}  // namespace

uint16_t InternName(std::string_view utf8Name) { return ProgramNames().Intern(utf8Name); }
const char* GetInternedName(int id) { return ProgramNames().Text(id); }

namespace {
std::atomic<uint32_t> g_generatedNumber{0x10000000u};
}  // namespace

uint32_t NextGeneratedNumber() { return g_generatedNumber.fetch_add(1, std::memory_order_relaxed); }

int16_t InternGeneratedName(const char* format) {
  char name[64];
  std::snprintf(name, sizeof name, format, NextGeneratedNumber());
  return static_cast<int16_t>(InternName(name));
}
