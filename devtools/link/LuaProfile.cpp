// The Lua call profile's tree, its timing and its report.
#include "devtools/link/LuaProfile.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "data/TCorObjRef.h"
#include "devtools/link/LinkMessages.h"
#include "devtools/profiler/LinkText.h"
#include "devtools/profiler/Profiler.h"
#include "lua/objects/ObjectText.h"

namespace {

struct TNode {
  int key = 0;
  double totalMs = 0;
  double selfMs = 0;
  std::vector<int> children;
};

struct TProfile {
  bool enabled = false;
  std::vector<std::string> keys;
  std::unordered_map<std::string, int> keyMap;
  std::vector<TNode> nodes;
  std::vector<int> roots;  // node positions, in the order first met
  std::unordered_map<int, int> rootMap;  // key position -> node position
  int current = -1;
  uint64_t lastStampUs = 0;
};
TProfile g_profile;
TChunkNameLookup g_nameLookup;

bool GameChunkName(const std::string& key, std::string& name) {
  TCorObjRef ref;
  if (!ResolveObjectText(Utf8StdStringToWString(key), ref, false) || ref.IsEmpty()) return false;
  name = ref.GetNameBuffer().CStr();
  return true;
}

int KeyPosition(const std::string& key) {
  auto it = g_profile.keyMap.find(key);
  if (it != g_profile.keyMap.end()) return it->second;
  const int position = (int)g_profile.keys.size();
  g_profile.keys.push_back(key);
  g_profile.keyMap.emplace(key, position);
  return position;
}

int NewNode(int key) {
  g_profile.nodes.push_back(TNode{key, 0, 0, {}});
  return (int)g_profile.nodes.size() - 1;
}

double Finish(int node) {
  TNode& n = g_profile.nodes[(size_t)node];
  n.selfMs = n.totalMs;
  double total = n.selfMs;
  for (int child : std::vector<int>(n.children)) total += Finish(child);
  g_profile.nodes[(size_t)node].totalMs = total;
  return total;
}

void SortByTotal(std::vector<int>& list) {
  std::stable_sort(list.begin(), list.end(), [](int a, int b) {
    return g_profile.nodes[(size_t)a].totalMs > g_profile.nodes[(size_t)b].totalMs;
  });
}

void SortChildren(int node) {
  std::vector<int> children = g_profile.nodes[(size_t)node].children;
  for (int child : children) SortChildren(child);
  SortByTotal(children);
  g_profile.nodes[(size_t)node].children = children;
}

std::string ShownKey(const std::string& key) {
  if (key.empty() || key[0] != '(') return key;
  const size_t colon = key.find(':');
  const std::string chunk = key.substr(0, colon);
  std::string name;
  const bool found = g_nameLookup ? g_nameLookup(chunk, name) : GameChunkName(chunk, name);
  if (!found) return key;
  return colon == std::string::npos ? name : name + key.substr(colon);
}

void AppendNode(std::string& out, int node) {
  const TNode& n = g_profile.nodes[(size_t)node];
  AppendLinkFixed(out, n.totalMs);
  AppendLinkFixed(out, n.selfMs);
  AppendLinkText(out, ShownKey(g_profile.keys[(size_t)n.key]));
  AppendLinkInt(out, (int64_t)n.children.size());
  for (int child : n.children) AppendNode(out, child);
}

}  // namespace

void SetLuaProfiling(bool on) { g_profile.enabled = on; }
bool LuaProfilingEnabled() { return g_profile.enabled; }

void StopLuaProfileTimer() {
  if (g_profile.current < 0) return;
  g_profile.nodes[(size_t)g_profile.current].totalMs += ProfilerElapsedMs(g_profile.lastStampUs);
  g_profile.current = -1;
}

void LuaProfileStep(lua_State* L) {
  StopLuaProfileTimer();
  int levels = 0;
  lua_Debug ar;
  while (lua_getstack(L, levels, &ar)) ++levels;
  int parent = -1;
  int callerLine = 0;
  for (int level = levels - 1; level >= 0; --level) {
    if (!lua_getstack(L, level, &ar)) break;
    lua_getinfo(L, "lnS", &ar);
    std::string key = std::string(ar.source ? ar.source : "") + ":" + std::to_string(callerLine);
    if (ar.name) key += std::string(":") + ar.name;
    const int keyPosition = KeyPosition(key);
    int node = -1;
    if (parent < 0) {
      auto it = g_profile.rootMap.find(keyPosition);
      if (it != g_profile.rootMap.end()) {
        node = it->second;
      } else {
        node = NewNode(keyPosition);
        g_profile.rootMap.emplace(keyPosition, node);
        g_profile.roots.push_back(node);
      }
    } else {
      for (int child : g_profile.nodes[(size_t)parent].children) {
        if (g_profile.nodes[(size_t)child].key == keyPosition) node = child;
      }
      if (node < 0) {
        node = NewNode(keyPosition);
        g_profile.nodes[(size_t)parent].children.push_back(node);
      }
    }
    parent = node;
    callerLine = ar.currentline;
  }
  g_profile.current = parent;
  // Read after the walk: the profile's own cost is left out.
  g_profile.lastStampUs = ProfilerNowUs();
}

std::string BuildLuaProfilePayload() {
  if (g_profile.roots.empty()) return std::string();
  std::vector<int> roots = g_profile.roots;
  for (int root : roots) Finish(root);
  for (int root : roots) SortChildren(root);
  SortByTotal(roots);
  std::string payload;
  AppendLinkInt(payload, (int64_t)roots.size());
  for (int root : roots) AppendNode(payload, root);
  // Finished: a second build must not add the children again.
  for (TNode& node : g_profile.nodes) node.totalMs = node.selfMs;
  return payload;
}

bool SendLuaProfile() {
  const std::string payload = BuildLuaProfilePayload();
  if (payload.empty()) return false;
  SendToEditor("PFLU", payload);
  return true;
}

void ResetLuaProfile() {
  const bool enabled = g_profile.enabled;
  g_profile = TProfile();
  g_profile.enabled = enabled;
}

void SetChunkNameLookup(TChunkNameLookup lookup) { g_nameLookup = std::move(lookup); }
