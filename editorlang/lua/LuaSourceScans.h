// One-shot scans of a Lua source that keep nothing: its string literals,
// the modules its call statements require, and every use of its globals
// and of the fields beneath them, with their lines; and ReplaceAll, the
// text routine of the same tools. A source that is not valid UTF-8 gives
// nothing. Main thread only (the parser's shared tables).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LField;
struct LGlobal;
struct LScopeNode;

// Every string literal of the source in order, as written (delimiters
// kept). No parse runs: a source with syntax errors is scanned all the same.
void ForEachLuaStringLiteral(const std::string& source, std::function<void(const std::string&)> literal);

// The module names of the tree's call statements require("name"), in walk
// order, duplicates kept (require "name" and expressions are not seen).
std::vector<std::string> CollectRequiredModules(const LScopeNode* root);

// The path from a global down to a field: the global, then the fields.
struct TLuaUsePath {
  const LGlobal* global = nullptr;
  std::vector<const LField*> fields;
};

// modules becomes the source's required modules; report is called for each
// read (write false) and write of each global in order of the globals, then
// for each use of the fields beneath it (as reads), with the 1-based line of
// the node's first token.
void CollectLuaGlobalUses(const std::string& source,
                          std::function<void(const TLuaUsePath& path, int32_t line, bool write)> report,
                          std::vector<std::string>& modules);

// The text with every occurrence of from replaced by to, left to right;
// replaced text is not searched again. An empty from leaves the text as it is.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
