// Reading component settings: the quote replacement, the iterative parse and
// the typed member reads.

#include "scene/ComponentJson.h"

#include <algorithm>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/UpgradeAudioBus.h"
#include "scene/ComponentBehaviour.h"

namespace {

// Settings pass from ParseComponentData through JsonMember to the typed readers, which fall back
// to a default and warn when the kind is wrong. Most of these warnings meet in WarnComponentValue,
// which learns the component from this pointer instead of an argument. The pointer is the top of a
// chain kept per thread: constructing a TComponentReading pushes it and destroying it restores the
// one before. A reading should therefore be alive before parsing starts, or the warnings name
// less.
thread_local const TComponentReading* g_currentReading = nullptr;

WString DescribeComponent(const TCorObjRef& component) {
  return FormatWString(u"Component %d (type %d)", component.GetKey().objectId, component.GetInt(SchemaId::ComponentType));
}

// The component being read, or the given one outside a reading.
WString DescribeReading(const TCorObjRef* component) {
  // The active reading wins even when a component is passed, because it can also name the owner.
  if (const TComponentReading* reading = TComponentReading::Current()) return reading->Describe();
  return component ? DescribeComponent(*component) : WString(u"A component");
}

// A member of the wrong kind: warned about, read as the default.
void WarnKind(const char* key, const TJson& value, const char16_t* wanted, const char16_t* reading) {
  WarnComponentValue(key, FormatWString(u"is %s, not %s; it reads as %s", MakeWideString(JsonKindName(value)), wanted,
                                        reading));
}

}  // namespace

// Both arguments are kept as references, so the owner and the component must outlive the reading.
// The previous pointer is saved in the initializer list, before the body replaces it.
TComponentReading::TComponentReading(const TCorObjRef& owner, const TCorObjRef& component)
    : m_owner(owner), m_component(component), m_outer(g_currentReading) {
  g_currentReading = this;
}

// This is correct only when readings end in the reverse order of their creation, as local
// variables do.
TComponentReading::~TComponentReading() { g_currentReading = m_outer; }

const TComponentReading* TComponentReading::Current() { return g_currentReading; }

WString TComponentReading::Describe() const {
  return FormatWString(u"%s of '%s' (id: %d)", DescribeComponent(m_component),
                       MakeWideString(m_owner.GetNameBuffer().CStr()), m_owner.GetKey().objectId);
}

int TComponentReading::GetComponentId() const { return m_component.GetKey().objectId; }

void WarnComponentValue(const char* key, const WString& what) {
  const TComponentReading* reading = TComponentReading::Current();
  // The message text is not part of this key, so a second, different complaint about the same
  // member stays silent. Outside a reading the id is -1, and all such callers share one warning
  // per member name.
  const std::string once = "component " + std::to_string(reading ? reading->GetComponentId() : -1) + " " + key;
  if (!IsFirstLogOf(once)) return;
  LOG_WARN(u"%s: \"%s\" %s", DescribeReading(nullptr), MakeWideString(key), what);
}

bool ParseComponentData(const TCorObjRef& component, rapidjson::Document& document) {
  std::string text = component.GetStr(SchemaId::ComponentData).CStr();
  // {'sh':'Door'} becomes {"sh":"Door"}. An apostrophe inside a value turns into a quote too and
  // ends that string early.
  std::replace(text.begin(), text.end(), '\'', '"');
  std::string why;
  if (ParseBoundedJson(text, document, &why)) {
    // Valid JSON of another kind, such as [1, 2], still returns true. JsonMember answers null for
    // it, so the readers give defaults; a caller that needs an object must test for one itself.
    // The log key is the same as for a failed parse, so a component gets at most one of the two
    // messages.
    if (!document.IsObject() && IsFirstLogOf("component data " + std::to_string(component.GetKey().objectId))) {
      LOG_WARN(u"%s: its ComponentData is %s, not an object; every setting reads as its default",
               DescribeReading(&component), MakeWideString(JsonKindName(document)));
    }
    return true;
  }
  if (IsFirstLogOf("component data " + std::to_string(component.GetKey().objectId))) {
    LOG_WARN(u"%s is left out: its ComponentData %s", DescribeReading(&component), MakeWideString(why.c_str()));
  }
  return false;
}

std::vector<TCorObjRef> ComponentLinksOf(const TCorObjRef& component) {
  std::vector<TCorObjRef> links;
  component.GetLinks(SchemaId::ComponentLinks, TLinkOrder::Stored, links);
  return links;
}

const TJson* JsonMember(const TJson& object, const char* name) {
  // FindMember may only be called on an object, so this test must come first.
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// A member holding JSON null, or a value of the wrong kind, still counts as present.
bool JsonHas(const TJson& object, const char* name) { return JsonMember(object, name) != nullptr; }

double JsonNumber(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  // Absence is normal and silent; only a member that exists with the wrong kind is warned about.
  if (!value) return 0.0;
  if (value->IsNumber()) return value->GetDouble();
  WarnKind(name, *value, u"a number", u"0");
  return 0.0;
}

int JsonInt(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  if (!value) return 0;
  // Values that fit an int are returned exactly. Others are converted: -2.9 gives -2 and 1e12
  // gives 2147483647.
  if (value->IsInt()) return value->GetInt();
  if (value->IsNumber()) return SaturatingFloatToInt(value->GetDouble());
  WarnKind(name, *value, u"a number", u"0");
  return 0;
}

bool JsonFlag(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  if (!value) return false;
  // No early return is needed after the warning, since IsTrue is false for every non-boolean. The
  // number 1 therefore warns and reads as false.
  if (!value->IsBool()) WarnKind(name, *value, u"true or false", u"false");
  return value->IsTrue();
}

TPoint JsonPoint(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  if (!value) return TPoint();
  if (!value->IsObject()) {
    WarnKind(name, *value, u"a point", u"(0, 0)");
    return TPoint();
  }
  // This loop only warns; JsonToPoint below turns the same bad coordinate into 0 by itself. The
  // axis is added to the key, as in "pos.x", so x and y are each reported once. An absent axis is
  // 0 without a warning.
  for (const char* axis : {"x", "y"}) {
    const TJson* coordinate = JsonMember(*value, axis);
    if (coordinate && !coordinate->IsNumber()) {
      WarnKind((std::string(name) + "." + axis).c_str(), *coordinate, u"a number", u"0");
    }
  }
  return JsonToPoint(*value);
}

WString JsonString(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  if (!value) return WString();
  if (!value->IsString()) {
    WarnKind(name, *value, u"a string", u"empty");
    return WString();
  }
  return Utf8StdStringToWString(std::string(value->GetString(), value->GetStringLength()));
}

TCorObjRef LinkAt(const std::vector<TCorObjRef>& links, int index) {
  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // one. With three links, 0 to 2 are valid.
  if (index < 0 || static_cast<size_t>(index) >= links.size()) return TCorObjRef();
  return links[static_cast<size_t>(index)];
}

TCorObjRef LinkedObject(const std::vector<TCorObjRef>& links, const char* key, int index, const char16_t* consequence) {
  const TCorObjRef linked = LinkAt(links, index);
  if (!linked.IsEmpty()) return linked;
  // LinkAt returns the same empty reference for both failures, so the range is tested again to
  // choose the message. With two links, index 2 is outside the list, while index 1 with an empty
  // entry means the target is gone.
  if (index < 0 || static_cast<size_t>(index) >= links.size()) {
    WarnComponentValue(key, FormatWString(u"= %d addresses none of its %d links; %s", index,
                                          static_cast<int>(links.size()), consequence));
  } else {
    WarnComponentValue(key, FormatWString(u"= %d addresses a link whose object is gone; %s", index, consequence));
  }
  return linked;
}

void WarnUnknownComponentType(int type) {
  const TComponentReading* reading = TComponentReading::Current();
  // The type number is left out of the key, so a component is reported once even if this is called
  // with different types.
  if (!IsFirstLogOf("component type " + std::to_string(reading ? reading->GetComponentId() : -1))) return;
  LOG_WARN(u"%s: its type %d is no kind of component; it is left out", DescribeReading(nullptr), type);
}
