// CreateComponentBehaviour: JSON members converted to constructor slots by the
// parameter's type kind, the constructor called under the script guard, the
// temporaries released.

#include "scene/ComponentBehaviour.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/NumberCast.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "scene/TSparseSet.h"

namespace {

// What a slot holds that must be given back after the call.
enum class TSlotRelease { None, Value, ScriptObject };

struct TArguments {
  std::vector<uint64_t> slots;
  std::vector<TSlotRelease> release;

  void Put(size_t i, uint64_t bits, TSlotRelease r) {
    slots[i] = bits;
    release[i] = r;
  }
  void PutPointer(size_t i, void* p, TSlotRelease r) { Put(i, reinterpret_cast<uintptr_t>(p), p ? r : TSlotRelease::None); }
};

uint64_t IntBits(int64_t v) { return static_cast<uint64_t>(v); }
uint64_t FloatBits(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
uint64_t DoubleBits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

double NumberOr0(const rapidjson::Value* v) { return v && v->IsNumber() ? v->GetDouble() : 0.0; }

int IntOf(const rapidjson::Value* v) {
  if (!v) return 0;
  if (v->IsInt()) return v->GetInt();
  if (v->IsNumber()) return SaturatingFloatToInt(v->GetDouble());
  return 0;
}

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

void Convert(TNemraRuntimeHooks& hooks, const TNemraParameter& p, const rapidjson::Value* v,
             const std::vector<TCorObjRef>& links, TArguments& args, size_t i) {
  switch (p.kind) {
    case kNemraKindBool: args.Put(i, v && v->IsTrue() ? 1 : 0, TSlotRelease::None); return;
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindLong:
    case kNemraKindEnum:
    case kNemraKindByte: args.Put(i, IntBits(IntOf(v)), TSlotRelease::None); return;
    case kNemraKindFloat: args.Put(i, FloatBits(static_cast<float>(NumberOr0(v))), TSlotRelease::None); return;
    case kNemraKindDouble: args.Put(i, DoubleBits(NumberOr0(v)), TSlotRelease::None); return;
    case kNemraKindString: {
      const std::string_view text = v && v->IsString() ? std::string_view(v->GetString(), v->GetStringLength())
                                                       : std::string_view();
      args.PutPointer(i, hooks.NewString(text), TSlotRelease::Value);
      return;
    }
    case kNemraKindClass: {
      if (!p.gameTableClass) return;
      const int index = IntOf(v);
      if (index < 0 || static_cast<size_t>(index) >= links.size()) return;
      args.PutPointer(i, hooks.GetCorObjWrapper(links[index]), TSlotRelease::ScriptObject);
      return;
    }
    case kNemraKindStruct:
      if (p.structName == "path") {
        WString path;
        if (v && v->IsString()) Utf8ToWString(path, std::string(v->GetString(), v->GetStringLength()).c_str());
        NormalizePathSeparators(path);
        args.PutPointer(i, hooks.NewWString(path), TSlotRelease::Value);
      } else if (p.structName == "point") {
        args.PutPointer(i, hooks.NewPoint(v ? JsonToPoint(*v) : TPoint()), TSlotRelease::Value);
      }
      return;
    default: return;
  }
}

}  // namespace

TPoint JsonToPoint(const rapidjson::Value& value) {
  return TPoint(SaturatingFloatToInt(NumberOr0(Member(value, "x"))), SaturatingFloatToInt(NumberOr0(Member(value, "y"))));
}

void* CreateComponentBehaviour(const TCorObjRef& owner, const TCorObjRef& row, uint32_t entity) {
  std::vector<TCorObjRef> links;
  row.GetLinks(SchemaId::ComponentLinks, TLinkOrder::Stored, links);
  std::string text = row.GetStr(SchemaId::ComponentData).CStr();
  std::replace(text.begin(), text.end(), '\'', '"');

  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return nullptr;
  if (row.GetIntAs<TComponentType>(SchemaId::ComponentType) != TComponentType::Behaviour) return nullptr;
  const rapidjson::Value* className = Member(doc, "sh");
  if (!className || !className->IsString()) return nullptr;

  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const TNemraClassInfo* cls =
      hooks.FindCompiledClass(InternName(std::string_view(className->GetString(), className->GetStringLength())));
  if (!cls || !cls->constructorCompiled) return nullptr;

  const std::vector<TNemraParameter>& params = cls->constructorParameters;
  const size_t count = params.empty() ? 0 : params.size() - 1;
  TArguments args{std::vector<uint64_t>(count, 0), std::vector<TSlotRelease>(count, TSlotRelease::None)};
  size_t next = 0;
  if (next < count) args.PutPointer(next++, hooks.GetCorObjWrapper(owner), TSlotRelease::ScriptObject);
  if (entity != kNoEntity && next < count) args.Put(next++, IntBits(static_cast<int32_t>(entity)), TSlotRelease::None);
  for (; next < count; ++next) {
    const TNemraParameter& p = params[next + 1];
    Convert(hooks, p, Member(doc, p.name.c_str()), links, args, next);
  }

  void* behaviour = nullptr;
  const bool ok = RunInNemraFailureGuard(
      [&] { behaviour = hooks.InvokeConstructor(*cls, static_cast<int>(count), args.slots.data()); });
  if (!ok) behaviour = nullptr;

  for (size_t i = 0; i < count; ++i) {
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(args.slots[i]));
    if (args.release[i] == TSlotRelease::Value) hooks.FreeValue(p);
    if (args.release[i] == TSlotRelease::ScriptObject) ScriptObjectDecRef(p);
  }
  return behaviour;
}
