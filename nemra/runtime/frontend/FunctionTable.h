// The function table: one record per compiled function or function literal,
// sorted by code start after each compile batch, which the script stack
// trace searches for the function a return address lies in. Records are
// added after the flush that generated the code, so each holds the real
// code range; a function gets one record however often it is compiled.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class ClassDef;
class INode;
struct TGeneratedCode;

// Code offset from the function's start, source line; ascending.
using TLineTable = std::vector<std::pair<int32_t, int32_t>>;

struct TFunctionRecord {
  const TLineTable* lineTable = nullptr;  // null: no lines known
  ClassDef* cls = nullptr;
  INode* function = nullptr;  // a FunctionDef or a FunctionNode
  int64_t codeSize = 0;
  uint64_t codeStart = 0;
};

std::vector<TFunctionRecord>& FunctionTable();
// Appends a record for each generated function not in the table yet, then
// sorts the table by code start.
void AddFunctionRecords(std::span<const TGeneratedCode> generated);
// The record whose code holds the address (strictly after its start, before
// its end); null when none does.
const TFunctionRecord* FindFunctionRecord(uint64_t address);
// Empties the table (the runtime's release).
void ClearFunctionTable();
