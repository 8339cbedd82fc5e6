// Reading component settings: the quote replacement, the iterative parse and
// the typed member reads.

#include "scene/ComponentJson.h"

#include <algorithm>

#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "scene/ComponentBehaviour.h"

bool ParseComponentData(const TCorObjRef& component, rapidjson::Document& document) {
  std::string text = component.GetStr(SchemaId::ComponentData).CStr();
  std::replace(text.begin(), text.end(), '\'', '"');
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  return !document.HasParseError();
}

std::vector<TCorObjRef> ComponentLinksOf(const TCorObjRef& component) {
  std::vector<TCorObjRef> links;
  component.GetLinks(SchemaId::ComponentLinks, TLinkOrder::Stored, links);
  return links;
}

const TJson* JsonMember(const TJson& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

bool JsonHas(const TJson& object, const char* name) { return JsonMember(object, name) != nullptr; }

double JsonNumber(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  return value && value->IsNumber() ? value->GetDouble() : 0.0;
}

int JsonInt(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  if (!value) return 0;
  if (value->IsInt()) return value->GetInt();
  return value->IsNumber() ? SaturatingFloatToInt(value->GetDouble()) : 0;
}

bool JsonFlag(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  return value && value->IsTrue();
}

TPoint JsonPoint(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  return value ? JsonToPoint(*value) : TPoint();
}

WString JsonString(const TJson& object, const char* name) {
  const TJson* value = JsonMember(object, name);
  if (!value || !value->IsString()) return WString();
  return Utf8StdStringToWString(std::string(value->GetString(), value->GetStringLength()));
}

TCorObjRef LinkAt(const std::vector<TCorObjRef>& links, int index) {
  if (index < 0 || static_cast<size_t>(index) >= links.size()) return TCorObjRef();
  return links[static_cast<size_t>(index)];
}
