// The records of visual-script blocks: one Block object of the game's block
// tables in memory, its BlockConfig text read and written, and its input and
// output pins derived from its kind and its configured class and function.
//
// BlockConfig is a JSON array whose last element configures the block,
// stored with the two quote characters swapped (every JSON double quote is
// a single quote, a single quote inside a string is backslash-quote). It is
// game data: whatever it holds, reading gives a usable record and a log line.
//
//   BlockConfig.cpp   the record from its object and the text both ways
//   BlockPins.cpp     the pins of each kind, the default values of inputs
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "nemra/ast/ScopeContext.h"
#include "nemra/ast/TypeDesc.h"

// Pins are numbered: 0 to 999 are the inputs by index, 1000 and above the
// outputs by index plus 1000.
inline constexpr int32_t kBlockOutputPinBase = 1000;
// The repeated pins a block may have (its "count").
inline constexpr int32_t kBlockMaxCount = 999;

// A pin: its name (often empty) and the type of its value; kinds 1, 2 and
// 23 carry no value, and kind 2 sequences execution (exec).
struct BlockPin {
  std::string name;
  TypeDesc type;
};

// A wire from one of this block's pins to a pin of a linked block.
struct BlockConnection {
  int32_t pin = 0;  // own pin number
  TCorObjRef block;
  int32_t targetPin = 0;  // pin number on the linked block
  int32_t reserved = 0;
};

// The value an unconnected input pin takes.
struct BlockDefaultValue {
  int32_t valueKind = kNemraKindVoid;  // a TypeDesc kind: 4, 5, 6, 7, 8, 11 or 12
  bool boolValue = false;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  double doubleValue = 0.0;
  TCorObjRef object;  // kind 12: always empty here
  std::string text;   // kind 11
  int32_t pin = 0;    // input pin number
  std::string display;  // what the editor shows for it
};

struct BlockRecord {
  int32_t kind = 0;   // BlockType
  int32_t count = 0;  // repeated pins, 0 to kBlockMaxCount
  std::vector<BlockPin> inputs;
  std::vector<BlockPin> outputs;
  std::vector<BlockConnection> inputConnections;
  std::vector<BlockConnection> outputConnections;
  std::vector<std::unique_ptr<BlockDefaultValue>> defaults;
  std::string classText;     // the configured class or type, as written
  std::string functionText;  // the configured function, member or signature
  std::vector<std::string> names;
  std::string comment;
  int32_t width = 0;
  int32_t height = 0;
  int32_t color = 0;
  TypeDesc classType;    // the class text resolved
  TypeDesc elementType;  // of the loop kind 25
  // The context the class text was resolved in: the classes it made (generic
  // instances) live as long as the record's types may point at them.
  std::unique_ptr<ScopeContext> resolution;
};

// [SECTION] The configuration text

// Reads BlockType, BlockLinks and BlockConfig of a Block object into the
// record, then gives every default of an input pin its display text.
bool LoadBlockRecord(BlockRecord& record, const TCorObjRef& block);
// Reads a stored text; each element of the array in turn (the last wins).
// False, with a log line, for a text that is no JSON array.
bool ParseBlockConfigText(BlockRecord& record, const std::string& text, const std::vector<TCorObjRef>& links);
// The stored text of the record; the linked blocks of its connections are
// found in links or appended to it (the list BlockLinks is to hold).
std::string WriteBlockConfigText(const BlockRecord& record, std::vector<TCorObjRef>& links);

// [SECTION] Pins and default values

// Derives the pins from the kind, the count, the class text and the
// function text (and resolves the class type).
void BuildBlockPins(BlockRecord& record);

// A default for an input pin of that pin kind; null for kinds without one.
std::unique_ptr<BlockDefaultValue> NewBlockDefaultValue(int32_t pin, int32_t pinKind);
// The default of an input pin, or null.
BlockDefaultValue* FindBlockDefaultValue(BlockRecord& record, int32_t pin);
// The default of an input pin, made and appended when missing (null when
// the pin is none or its kind has no default).
BlockDefaultValue* BlockDefaultValueFor(BlockRecord& record, int32_t pin);
// The display text of an input pin's default ("" when it has none).
std::string BlockDefaultValueTextFor(BlockRecord& record, int32_t pin);
// Sets the default's display text as its pin shows it.
void BlockDefaultValueText(BlockDefaultValue& value, const BlockPin& pin);
// Whether an input pin takes a default (bool, numbers, enums, strings, objects).
bool PinAcceptsDefault(const BlockRecord& record, int32_t pin);
bool IsInputConnected(const BlockRecord& record, int32_t pin);
bool IsOutputConnected(const BlockRecord& record, int32_t pin);
