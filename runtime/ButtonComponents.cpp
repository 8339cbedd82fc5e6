// The component set-up of a button: the rows of ButtonComponents in type
// order, each a JSON settings text (single quotes for double quotes) and a
// list of linked objects its link indexes address. Transform values go to
// the button row, a background text to the game control, particles, a
// custom shader, script behaviours and a movie to the button.

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/NumberCast.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "graphicslib/ShaderBinary.h"
#include "lua/host/LuaRun.h"
#include "lua/objects/LuaParticles.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "runtime/TButton.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/ComponentBehaviour.h"
#include "scene/ComponentJson.h"
#include "scene/ObjectComponents.h"
#include "world/WorldRegistry.h"

namespace F = SchemaId;

namespace {

// The type of a float constant in a shader binary's layout.
constexpr int kConstantFloat = 1;

const TJson* Member(const TJson& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

float Number(const TJson& object, const char* name) {
  const TJson* v = Member(object, name);
  return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : 0.0f;
}

bool Flag(const TJson& object, const char* name) {
  const TJson* v = Member(object, name);
  return v && v->IsTrue();
}

int Integer(const TJson& object, const char* name) {
  const TJson* v = Member(object, name);
  if (!v) return 0;
  if (v->IsInt()) return v->GetInt();
  return v->IsNumber() ? SaturatingFloatToInt(v->GetDouble()) : 0;
}

TPoint Point(const TJson& object, const char* name) {
  const TJson* v = Member(object, name);
  return v ? JsonToPoint(*v) : TPoint();
}

}  // namespace

void TButton::SetupComponents() {
  std::vector<TCorObjRef> components;
  GetSortedLinks(F::ButtonComponents, components);
  std::stable_sort(components.begin(), components.end(), [](const TCorObjRef& a, const TCorObjRef& b) {
    return a.GetInt(F::ComponentType) < b.GetInt(F::ComponentType);
  });
  for (const TCorObjRef& component : components) {
    if (!SetupComponent(component)) return;
  }
}

bool TButton::SetupComponent(const TCorObjRef& component) {
  std::vector<TCorObjRef> links;  // empty entries keep their positions
  component.GetLinks(F::ComponentLinks, TLinkOrder::Stored, links);
  // What is refused is said naming the component and the button, once.
  const TComponentReading reading(*this, component);
  rapidjson::Document doc;
  if (!ParseComponentData(component, doc)) return true;

  const TComponentType type = component.GetIntAs<TComponentType>(F::ComponentType);
  switch (type) {
    case TComponentType::Transform:
      // Each is told only when it changes, so the entity follows.
      SetPoint(F::ButtonOffset, Point(doc, "pos"), kSetIfChanged);
      SetPoint(F::ButtonRotationCenter, TPoint(), kSetIfChanged);
      SetFloat(F::ButtonRotation, Number(doc, "rot"), kSetIfChanged);
      SetFloat(F::ButtonScale, Number(doc, "sc"), kSetIfChanged);
      return true;
    case TComponentType::BackgroundText:
      if (TTextControl* texts = GetTextControl()) {
        GetWorldRegistry()->SetObjectUnderSetup(this);
        texts->AddBackgroundText(LinkAt(links, Integer(doc, "tx")), *this, Integer(doc, "a"),
                                 LinkAt(links, Integer(doc, "ft")), Point(doc, "off"), Flag(doc, "r"));
        GetWorldRegistry()->SetObjectUnderSetup(nullptr);
      }
      return true;
    case TComponentType::Particles:
      SetupParticles(LinkedObject(links, "pt", Integer(doc, "pt"), u"no particle system is made"));
      return true;
    case TComponentType::Shader:
      if (!m_customShader) {
        SetupShader(LinkedObject(links, "sh", Integer(doc, "sh"), u"the button keeps the standard shader"),
                    Member(doc, "U"));
      }
      return true;
    case TComponentType::Behaviour:
      SetupBehaviour(component);
      return true;
    case TComponentType::Movie: {
      const TJson* movie = Member(doc, "m");
      m_movie.path = movie && movie->IsString() ? Utf8StdStringToWString(movie->GetString()) : WString();
      // Movie components come last: an empty one skips only the later ones.
      if (m_movie.path.empty()) return false;
      m_movie.offset = Point(doc, "o");
      m_movie.loop = Member(doc, "l") ? Flag(doc, "l") : true;
      m_movie.blend = Flag(doc, "a");
      m_movie.scale = Number(doc, "s");
      const int bus = Integer(doc, "b");
      if (bus >= 0 && bus < static_cast<int>(links.size())) m_movie.audioBus = links[static_cast<size_t>(bus)];
      if (IsActive()) CreateMovie();
      return true;
    }
    default:
      if (SchemaValueName(type) == nullptr) WarnUnknownComponentType(static_cast<int>(type));
      return true;
  }
}

void TButton::SetupParticles(const TCorObjRef& container) {
  if (container.IsEmpty()) return;
  const std::string settings = container.GetStr(F::ParticleContainerSettings).CStr();
  if (settings.empty()) {
    WarnComponentValue("pt", FormatWString(u"addresses the particle container '%s', whose settings are empty; no "
                                           u"particle system is made",
                                           container.GetName(1)));
    return;
  }
  TEntityRegistry& registry = GetEntityRegistry();
  // The destroy callback deletes the old system.
  registry.Remove<RParticles>(m_entity);
  lua_State* L = GetLuaState();
  if (!L) return;
  const int top = lua_gettop(L);
  if (RunLuaStringKeepResults("return particleSystem:new(" + settings + ")")) {
    // The component alone owns the system from here; a chunk that left no
    // particle-system object holding one adds nothing (and is said: a
    // chunk that failed was said by Lua).
    if (TParticles* particles = TakeLuaParticleSystem(L, -1)) {
      registry.Emplace<RParticles>(m_entity, RParticles{particles});
      MakeRenderable();
    } else {
      WarnComponentValue("pt", FormatWString(u"addresses the particle container '%s', whose settings make no particle "
                                             u"system",
                                             container.GetName(1)));
    }
  }
  lua_settop(L, top);
}

void TButton::SetupBehaviour(const TCorObjRef& component) {
  TScriptRef behaviour = CreateComponentBehaviour(*this, component, m_entity);
  if (!behaviour) return;
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kBehaviourAwake, 0.0f); });
  m_behaviours.push_back(behaviour);
  if (hooks.BehaviourOverrides(behaviour, "ButtonBehaviour", "Render")) {
    GetEntityRegistry().AddTag<RObjBehRender>(m_entity);
  }
}

void TButton::SetupShader(const TCorObjRef& shaderRow, const void* uniformsValue) {
  if (m_customShader || shaderRow.IsEmpty() || !gGraphicsSubSystem) return;
  m_customShader = gGraphicsSubSystem->CreateShader();
  if (!m_customShader) return;
  const std::string name = shaderRow.GetNameBuffer().CStr();
  const std::string binary = DecompressShaderBinary(shaderRow.GetStr(F::ShaderCompiled).CStr());
  m_customShader->LoadBinary(binary, name.c_str());
  TShaderBinaryEntry pixel;
  TShaderBinaryEntry vertex;
  // Without both Direct3D 11 entries the button keeps its shader but draws
  // without it.
  if (!ReadShaderBinaryEntry(binary, name.c_str(), "hlsl4", "ps", pixel) ||
      !ReadShaderBinaryEntry(binary, name.c_str(), "hlsl4", "vs", vertex)) {
    return;
  }
  const TJson* uniforms = static_cast<const TJson*>(uniformsValue);
  TShader* shader = m_customShader;
  for (const TShaderConstantRecord& record : pixel.constants) {
    if (record.name == "time" && record.type == kConstantFloat) {
      shader->m_beforeDraw = [shader] { ObjectShaderTimeUpdater(*shader); };
    }
    if (record.type == 0 || record.name == "color" || !uniforms) continue;
    const TJson* value = Member(*uniforms, record.name.c_str());
    if (value && record.type == kConstantFloat && value->IsNumber()) {
      shader->SetFloat(record.name.c_str(), static_cast<float>(value->GetDouble()));
    }
  }
  GetEntityRegistry().Emplace<TShader*>(m_entity, shader);
}
