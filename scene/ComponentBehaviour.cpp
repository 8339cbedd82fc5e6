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
#include "data/schema/SchemaIds.h"
#include "data/schema/UpgradeAudioBus.h"
#include "entity/TSparseSet.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/ConstructorSlots.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "scene/ComponentJson.h"

namespace {

// A Components row becomes a script object here: its JSON names a class, and that class's
// parameter list decides which members are read and how. CreateComponentBehaviour fills the
// leading slots from the owner and entity, then hands each remaining parameter to Convert, which
// writes a 64-bit slot. Numbers travel as raw bits, so these small helpers must match the
// parameter's kind. The finished slots go to InvokeConstructor, and DestroyBehaviours later ends
// the resulting behaviours.
uint64_t IntBits(int64_t v) { return static_cast<uint64_t>(v); }
// The pattern sits in the low 32 bits and the upper half is zero: 1.0f gives 0x3F800000.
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

// Fractions and numbers outside int go through the saturating cast, so 3.7 gives 3. Null, strings
// and booleans give 0 without a warning.
int IntOf(const rapidjson::Value* v) {
  if (!v) return 0;
  if (v->IsInt()) return v->GetInt();
  if (v->IsNumber()) return SaturatingFloatToInt(v->GetDouble());
  return 0;
}

// The result points into the document, so it must not be used after the document is gone.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// A path that returns without a Put leaves slot i as the TConstructorSlots constructor set it.
void Convert(TNemraRuntimeHooks& hooks, const TNemraParameter& p, const rapidjson::Value* v,
             const std::vector<TCorObjRef>& links, TConstructorSlots& args, size_t i) {
  switch (p.kind) {
    case kNemraKindBool: args.Put(i, v && v->IsTrue() ? 1 : 0); return;
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindLong:
    case kNemraKindEnum:
    // The int is widened with its sign, so -1 sets all 64 bits of the slot.
    case kNemraKindByte: args.Put(i, IntBits(IntOf(v))); return;
    case kNemraKindFloat: args.Put(i, FloatBits(static_cast<float>(NumberOr0(v)))); return;
    case kNemraKindDouble: args.Put(i, DoubleBits(NumberOr0(v))); return;
    case kNemraKindString: {
      // The explicit length keeps text after an embedded NUL, and a missing or non-string member
      // gives an empty view.
      const std::string_view text = v && v->IsString() ? std::string_view(v->GetString(), v->GetStringLength())
                                                       : std::string_view();
      args.PutValue(i, hooks.NewString(text));
      return;
    }
    case kNemraKindClass: {
      if (!p.gameTableClass) return;
      const int index = IntOf(v);
      if (index < 0 || static_cast<size_t>(index) >= links.size()) {
        // A missing member reads as index 0, which takes the first link if there is one. It gets
        // here only when the list is empty, and then nothing is logged.
        if (v) {
          WarnComponentValue(p.name.c_str(),
                             FormatWString(u"= %d addresses none of its %d links; the parameter is null", index,
                                           static_cast<int>(links.size())));
        }
        return;
      }
      args.PutObject(i, hooks.GetCorObjWrapper(links[index]));
      return;
    }
    case kNemraKindStruct:
      if (p.structName == "path") {
        WString path;
        if (v && v->IsString()) Utf8ToWString(path, std::string(v->GetString(), v->GetStringLength()).c_str());
        NormalizePathSeparators(path);
        args.PutValue(i, hooks.NewWString(path));
      } else if (p.structName == "point") {
        // A value that is present but no object still comes out as (0, 0), since JsonToPoint finds
        // no members in it.
        args.PutValue(i, hooks.NewPoint(v ? JsonToPoint(*v) : TPoint()));
      }
      return;
    default: return;
  }
}

}  // namespace

void DestroyBehaviours(std::vector<TScriptRef>& behaviours, int destroySlot) {
  // The references move to a local list first, so a destroy operation that reaches the caller's
  // list cannot disturb this loop.
  std::vector<TScriptRef> ending = std::move(behaviours);
  behaviours.clear();
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (TScriptRef& behaviour : ending) {
    // Each call has its own guard and the result is ignored, so the reference is released even
    // when the script fails.
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, destroySlot, 0.0f); });
    behaviour.Reset();
  }
}

// For example, {"x": 3.9, "y": "7"} gives (3, 0).
TPoint JsonToPoint(const rapidjson::Value& value) {
  return TPoint(SaturatingFloatToInt(NumberOr0(Member(value, "x"))), SaturatingFloatToInt(NumberOr0(Member(value, "y"))));
}

TScriptRef CreateComponentBehaviour(const TCorObjRef& owner, const TCorObjRef& row, uint32_t entity) {
  constexpr const char16_t* kNoBehaviour = u"no behaviour is made";
  std::vector<TCorObjRef> links;
  // Stored order matters because class parameters in the JSON address these links by position.
  row.GetLinks(SchemaId::ComponentLinks, TLinkOrder::Stored, links);
  // Rows of another type leave before the reading and the parse, so they cause no warnings here.
  if (row.GetIntAs<TComponentType>(SchemaId::ComponentType) != TComponentType::Behaviour) return TScriptRef();
  // Every refusal names the component and its owner, once.
  const TComponentReading reading(owner, row);
  // The class name and every member pointer below refer into this document, so it has to live
  // until the slots are filled.
  rapidjson::Document doc;
  // A text that is no object was said by the parse.
  if (!ParseComponentData(row, doc) || !doc.IsObject()) return TScriptRef();
  const rapidjson::Value* className = Member(doc, "sh");
  if (!className) {
    WarnComponentValue("sh", FormatWString(u"is missing: the component names no script class; %s", kNoBehaviour));
    return TScriptRef();
  }
  if (!className->IsString()) {
    WarnComponentValue("sh", FormatWString(u"is %s, not the name of a script class; %s",
                                           MakeWideString(JsonKindName(*className)), kNoBehaviour));
    return TScriptRef();
  }

  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const std::string_view name(className->GetString(), className->GetStringLength());
  const TNemraClassInfo* cls = hooks.FindCompiledClass(InternName(name));
  // A class can be known and still lack a compiled constructor; both cases end here, and the
  // warning tells them apart by whether cls is null.
  if (!cls || !cls->constructorCompiled) {
    WarnComponentValue("sh", FormatWString(cls ? u"names the class '%s', whose constructor was not compiled; %s"
                                               : u"names the class '%s', which the game's scripts do not define; %s",
                                           Utf8StdStringToWString(std::string(name)), kNoBehaviour));
    return TScriptRef();
  }

  const std::vector<TNemraParameter>& params = cls->constructorParameters;
  // The first parameter entry gets no slot, so slot n belongs to params[n + 1]. The empty test
  // keeps size() - 1 from wrapping around.
  const size_t count = params.empty() ? 0 : params.size() - 1;
  TConstructorSlots args(count);
  size_t next = 0;
  // Owner and entity are placed by position, whatever the parameters are called, and are skipped
  // when no slot is left. With four entries there are three slots: owner, entity, then params[3]
  // from the JSON. Without an entity, params[2] and params[3] both come from the JSON.
  if (next < count) args.PutObject(next++, hooks.GetCorObjWrapper(owner));
  if (entity != kNoEntity && next < count) args.Put(next++, IntBits(static_cast<int32_t>(entity)));
  for (; next < count; ++next) {
    const TNemraParameter& p = params[next + 1];
    Convert(hooks, p, Member(doc, p.name.c_str()), links, args, next);
  }

  TScriptRef behaviour;
  const bool ok = RunInNemraFailureGuard([&] { behaviour = hooks.InvokeConstructor(*cls, args.Count(), args.Data()); });
  // A failed constructor yields an empty reference, whatever the call had assigned by then.
  if (!ok) behaviour.Reset();
  return behaviour;
}
