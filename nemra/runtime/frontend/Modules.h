// Precompiled modules: the envelope that holds syntax trees in the game data
// ("BlockContainerCode") and in the player's library modules, its reader and
// writer, and the loading of a library module into the shared classes.
//
//   module text  = Base64 (RFC 4648) of the envelope
//   envelope     = uint32 little-endian payload size, then one zlib stream
//   payload      = 0xFF, int32 format version, top-level nodes (TreeStream.h)
//
// Envelopes are outside input: fewer than 4 bytes, a declared size above
// 64 MiB or above 1032 times the compressed bytes (deflate packs no more),
// a stream that does not inflate, or one that inflates to another length,
// all give "decompressing code failed" at error level and nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nemra/ast/INode.h"

struct CompileResult;
class ClassDef;
class ExtensionDef;
class ScopeContext;

inline constexpr uint64_t kMaxModulePayload = 64ull << 20;

// The payload of an envelope (the bytes after Base64 decoding); false and
// the error line when it is refused.
bool InflateModuleEnvelope(std::string_view envelope, std::string& payload);
// The module text of a payload.
std::string WriteModuleEnvelope(std::string_view payload);
// The top-level nodes of a module text's payload, the format version set
// for the readers; false (logged) when the envelope or the stream is bad.
bool ReadModuleNodes(std::string_view envelope, std::vector<std::unique_ptr<INode>>& nodes);

// The module text of a declared and checked result: its extensions, then
// its classes but those that coroutine lowering made ("ScopeNode",
// "nrStateMachine" in the name); enums are not written. Stored in out,
// which is returned; empty when the trees cannot be written.
std::string& ModuleWriter(const CompileResult& result, std::string& out);

// Loads a library module (the decoded envelope): its classes enter the
// shared class table, its extensions the extension list, both declared and
// checked; errors of the checks are not reported. The nodes live on with
// the runtime.
void LoadPrecompiledModule(const std::string& envelope);

// What loading a module does with its trees (which the caller keeps): the
// classes enter the shared class table, are declared and checked with the
// extensions, which join the extension list, and the classes the passes
// made enter the table too. The analysis's context (its diagnostics, the
// instances it made) must live on with the runtime.
std::unique_ptr<ScopeContext> DeclareModuleTrees(std::span<ClassDef* const> classes,
                                                 std::span<ExtensionDef* const> extensions);

// Every extension block the modules and the game's code brought.
std::vector<ExtensionDef*>& GlobalExtensionList();
