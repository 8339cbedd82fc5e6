// The stage inputs of a SPIR-V module as our "d3dcompiler_47.dll" writes
// them: each Input variable that is no built-in, with the HLSL semantic its
// UserSemantic decoration names, split as Direct3D splits it ("TEXCOORD3" ->
// "TEXCOORD", 3; "COLOR" -> "COLOR", 0). The recording devices check input
// layouts and vertex declarations against these.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TSpirvInput {
  std::string semantic;  // upper case, without the index digits
  uint32_t index = 0;
  bool operator==(const TSpirvInput& other) const { return semantic == other.semantic && index == other.index; }
};

// "texcoord12" -> ("TEXCOORD", 12).
inline TSpirvInput SplitSemantic(const std::string& text) {
  size_t digits = text.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
  TSpirvInput input;
  for (size_t i = 0; i < digits; ++i) input.semantic += char(std::toupper(static_cast<unsigned char>(text[i])));
  if (digits < text.size()) input.index = uint32_t(std::stoul(text.substr(digits)));
  return input;
}

// Empty for bytes that are no SPIR-V module (wrong magic, cut short).
inline std::vector<TSpirvInput> ReadSpirvInputs(const void* code, size_t size) {
  constexpr uint32_t kMagic = 0x07230203;
  constexpr uint32_t kOpVariable = 59, kOpDecorate = 71, kOpDecorateString = 5632;
  constexpr uint32_t kInput = 1, kBuiltIn = 11, kUserSemantic = 5635;
  std::vector<uint32_t> words(size / 4);
  if (code != nullptr && !words.empty()) std::memcpy(words.data(), code, words.size() * 4);
  if (words.size() < 5 || words[0] != kMagic) return {};
  std::vector<uint32_t> variables;
  std::set<uint32_t> builtIns;
  std::map<uint32_t, std::string> semantics;
  for (size_t at = 5; at < words.size();) {
    const uint32_t count = words[at] >> 16;
    const uint32_t opcode = words[at] & 0xFFFF;
    if (count == 0 || at + count > words.size()) return {};
    const uint32_t* operands = &words[at + 1];
    if (opcode == kOpVariable && count >= 4 && operands[2] == kInput) variables.push_back(operands[1]);
    if (opcode == kOpDecorate && count >= 3 && operands[1] == kBuiltIn) builtIns.insert(operands[0]);
    if (opcode == kOpDecorateString && count >= 4 && operands[1] == kUserSemantic) {
      const char* text = reinterpret_cast<const char*>(operands + 2);
      semantics[operands[0]] = std::string(text, strnlen(text, (count - 3) * 4));
    }
    at += count;
  }
  std::vector<TSpirvInput> inputs;
  for (uint32_t id : variables) {
    if (builtIns.count(id) != 0) continue;
    const auto found = semantics.find(id);
    inputs.push_back(SplitSemantic(found != semantics.end() ? found->second : std::string()));
  }
  return inputs;
}

inline std::vector<TSpirvInput> ReadSpirvInputs(const std::string& code) {
  return ReadSpirvInputs(code.data(), code.size());
}
