// Precompiled modules (see the header).

#include "nemra/runtime/frontend/Modules.h"

#include <zlib.h>

#include "base/Log.h"
#include "files/Digest.h"
#include "files/TMemoryBuffer.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/TreeStream.h"
#include "nemra/runtime/frontend/RuntimeStore.h"
#include "nemra/treecreator/NemraTreeCreator.h"

std::vector<ExtensionDef*>& GlobalExtensionList() {
  static std::vector<ExtensionDef*> extensions;
  return extensions;
}

bool InflateModuleEnvelope(std::string_view envelope, std::string& payload) {
  payload.clear();
  bool ok = envelope.size() >= 4;
  uint64_t size = 0;
  if (ok) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(envelope.data());
    size = static_cast<uint64_t>(bytes[0]) | static_cast<uint64_t>(bytes[1]) << 8 |
           static_cast<uint64_t>(bytes[2]) << 16 | static_cast<uint64_t>(bytes[3]) << 24;
    const uint64_t compressed = envelope.size() - 4;
    ok = size <= kMaxModulePayload && size <= MaxInflatedSize(compressed);
    if (ok) {
      payload.resize(static_cast<size_t>(size));
      uint64_t inflated = 0;
      const int code = InflateZlibStream(bytes + 4, compressed, reinterpret_cast<uint8_t*>(payload.data()), size,
                                         inflated);
      ok = code == Z_OK && inflated == size;
    }
  }
  if (!ok) {
    payload.clear();
    LOG_ERR(u"decompressing code failed");
  }
  return ok;
}

std::string WriteModuleEnvelope(std::string_view payload) {
  uLongf compressedSize = compressBound(static_cast<uLong>(payload.size()));
  std::string envelope(4 + compressedSize, '\0');
  const uint32_t size = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) envelope[static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
  if (compress2(reinterpret_cast<Bytef*>(envelope.data() + 4), &compressedSize,
                reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return std::string();
  }
  envelope.resize(4 + compressedSize);
  return Base64Encode(envelope.data(), static_cast<int32_t>(envelope.size()));
}

bool ReadModuleNodes(std::string_view envelope, std::vector<std::unique_ptr<INode>>& nodes) {
  std::string payload;
  if (!InflateModuleEnvelope(envelope, payload)) return false;
  return ReadTreeStream(payload, nodes);
}

std::string& ModuleWriter(const CompileResult& result, std::string& out) {
  std::vector<const INode*> written;
  for (const auto& extension : result.extensions) {
    if (extension) written.push_back(extension.get());
  }
  for (const auto& cls : result.classes) {
    if (!cls) continue;
    const std::string_view name = GetInternedName(cls->nameId);
    if (name.find("ScopeNode") != std::string_view::npos || name.find("nrStateMachine") != std::string_view::npos) {
      continue;
    }
    written.push_back(cls.get());
  }
  std::string payload;
  out.clear();
  if (WriteTreeStream(written, payload)) out = WriteModuleEnvelope(payload);
  return out;
}

void LoadPrecompiledModule(const std::string& envelope) {
  std::vector<std::unique_ptr<INode>> nodes;
  if (!ReadModuleNodes(envelope, nodes)) return;
  std::vector<ClassDef*> classes;
  std::vector<ExtensionDef*> extensions;
  for (std::unique_ptr<INode>& node : nodes) {
    if (node->kind == TNodeKind::ClassDef) classes.push_back(static_cast<ClassDef*>(node.get()));
    if (node->kind == TNodeKind::ExtensionDef) extensions.push_back(static_cast<ExtensionDef*>(node.get()));
  }
  std::unique_ptr<ScopeContext> context = DeclareModuleTrees(classes, extensions);
  for (std::unique_ptr<INode>& node : nodes) KeepNode(std::move(node));
  KeepContext(std::move(context));
}

std::unique_ptr<ScopeContext> DeclareModuleTrees(std::span<ClassDef* const> classes,
                                                 std::span<ExtensionDef* const> extensions) {
  for (ClassDef* cls : classes) EngineClassTable().GetOrAdd(cls->nameId) = cls;
  auto context = std::make_unique<ScopeContext>();
  context->instantiateGlobally = 1;
  AnalyzeBatch(*context, classes, {}, extensions);
  ClearNameNodeIndex();
  GlobalExtensionList().insert(GlobalExtensionList().end(), extensions.begin(), extensions.end());
  for (auto& entry : context->localClasses) {
    if (entry.value) EngineClassTable().GetOrAdd(entry.key) = entry.value;
  }
  return context;
}
