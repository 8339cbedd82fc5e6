// The global name table: names in order of first use, found through a hash
// map; main thread only like the compiler that fills it.

#include "nemra/ast/NameTable.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {
struct TNameTable {
  std::unordered_map<std::string, uint16_t> ids;
  std::vector<std::string> names{""};
};

TNameTable& Names() {
  static TNameTable table;
  return table;
}
}  // namespace

uint16_t InternName(std::string_view utf8Name) {
  TNameTable& table = Names();
  auto it = table.ids.find(std::string(utf8Name));
  if (it != table.ids.end()) return it->second;
  if (table.names.size() > 0xFFFF) return 0;
  const uint16_t id = static_cast<uint16_t>(table.names.size());
  table.names.emplace_back(utf8Name);
  table.ids.emplace(table.names.back(), id);
  return id;
}
