// The components of a scene object's ObjectComponents, built at the end of
// its construction in ComponentType order: transforms first, the background
// text, particles, bodies before fixtures, the custom shader, script
// behaviours, the movie, and all fixtures last. Physics kinds are in
// ObjectBody.cpp, the movie in ObjectMovie.cpp.

#include <algorithm>
#include <string>

#include "base/Clock.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "graphicslib/ShaderBinary.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaRun.h"
#include "lua/objects/LuaParticles.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/ComponentBehaviour.h"
#include "scene/ObjectComponents.h"
#include "scene/TObject.h"
#include "world/WorldRegistry.h"

namespace F = SchemaId;

namespace {
// The type of a float constant in a shader binary's layout.
constexpr int kConstantFloat = 1;
}  // namespace

// Runs from the m_beforeDraw callback that BuildShader installs, so the value is set afresh for
// each draw rather than once at build time.
void ObjectShaderTimeUpdater(TShader& shader) {
  // The division is done in float, so 1500 ms becomes 1.5 and not a whole second. A float holds
  // whole milliseconds exactly only up to 16777216, about 4.6 hours; beyond that the time moves in
  // coarser steps.
  shader.SetFloat("time", static_cast<float>(FrameMs()) / 1000.0f);
}

TParticles* MakeParticleSystemFromSettings(const std::string& settings, bool* noSystem) {
  // Cleared before the early returns, so the caller can tell the cases apart: true means only that
  // the chunk ran and gave no system.
  if (noSystem) *noSystem = false;
  lua_State* L = GetLuaState();
  if (!L || settings.empty()) return nullptr;
  const int top = LuaStackTop();
  TParticles* particles = nullptr;
  // Only a "Corvantine.TParticles" value that holds a system counts; the
  // value then holds none, so the entity alone owns the system.
  if (RunLuaStringKeepResults("return particleSystem:new(" + settings + ")")) {
    particles = TakeLuaParticleSystem(L, -1);
    if (noSystem) *noSystem = particles == nullptr;
  }
  // Also reached when the chunk fails, and only after the system has been taken, since index -1
  // needs the results still on the stack.
  SetLuaStackTop(top);
  return particles;
}

void SortComponentsByType(std::vector<TCorObjRef>& components) {
  // Stability matters because GetSortedLinks has already ordered the components: types 3, 1, 3
  // become 1, 3, 3 with the two 3s still in link order.
  std::stable_sort(components.begin(), components.end(), [](const TCorObjRef& a, const TCorObjRef& b) {
    return a.GetInt(F::ComponentType) < b.GetInt(F::ComponentType);
  });
}

void TObject::BuildComponents() {
  std::vector<TCorObjRef> components;
  GetSortedLinks(F::ObjectComponents, components);
  SortComponentsByType(components);
  // Starting values for an object without a Transform component. BuildTransform overwrites both
  // when there is one, and it sorts before the bodies.
  m_bodyPosition = GetPoint(F::ObjectOffset);
  m_bodyAngle = 0.0f;
  // Cleared before and after the loop, so that no body from an earlier build is seen here and none
  // stays set once building ends, even after a break.
  m_buildBody = nullptr;
  for (const TCorObjRef& component : components) {
    if (component.IsEmpty()) continue;
    // Only the Movie case can return false. Fixtures sort after it, so a movie that stops the
    // build also leaves the object without its fixtures.
    if (!BuildComponent(component)) break;
  }
  m_buildBody = nullptr;
}

bool TObject::BuildComponent(const TCorObjRef& component) {
  const std::vector<TCorObjRef> links = ComponentLinksOf(component);
  // Needs a name: as a local it lives until the function returns, and so spans both the parsing
  // and the build call below.
  const TComponentReading reading(*this, component);
  rapidjson::Document settings;
  // Unparsable data skips this component alone; true lets the loop go on to the next one.
  if (!ParseComponentData(component, settings)) return true;
  const TComponentType type = component.GetIntAs<TComponentType>(F::ComponentType);
  switch (type) {
    case TComponentType::Transform:
      BuildTransform(settings);
      return true;
    case TComponentType::BackgroundText:
      BuildBackgroundText(settings, links);
      return true;
    case TComponentType::Particles:
      BuildParticles(settings, links);
      return true;
    case TComponentType::Body:
      BuildBody(settings);
      return true;
    case TComponentType::Shader:
      BuildShader(settings, links);
      return true;
    case TComponentType::Behaviour:
      BuildBehaviour(component);
      return true;
    case TComponentType::Movie:
      return BuildMovie(settings, links);
    case TComponentType::BoxFixture:
    case TComponentType::CircleFixture:
    case TComponentType::EdgeFixtures:
      BuildFixture(type, settings);
      return true;
    default:
      // A type that the schema names but this switch does not handle is passed over silently; only
      // a value without a name is warned about.
      if (SchemaValueName(type) == nullptr) WarnUnknownComponentType(static_cast<int>(type));
      return true;
  }
}

void TObject::BuildTransform(const TJson& settings) {
  // Each write tells the object itself (OnFieldChanged), which updates the
  // transform and the walk position.
  const TPoint position = JsonPoint(settings, "pos");
  SetPoint(F::ObjectOffset, position, kSetIfChanged);
  m_bodyPosition = position;
  // The rotation centre goes back to the default point whatever the settings say.
  SetPoint(F::ObjectRotationCenter, TPoint(), kSetIfChanged);
  const float rotation = static_cast<float>(JsonNumber(settings, "rot"));
  SetFloat(F::ObjectRotation, rotation, kSetIfChanged);
  m_bodyAngle = rotation;
  // Scales are written only when present, so a missing key keeps the object's current value,
  // whereas position and rotation are always written. The axis scales come after the common one.
  if (JsonHas(settings, "sc")) SetFloat(F::ObjectScale, static_cast<float>(JsonNumber(settings, "sc")), kSetIfChanged);
  if (JsonHas(settings, "scx")) {
    SetFloat(F::ObjectScaleX, static_cast<float>(JsonNumber(settings, "scx")), kSetIfChanged);
  }
  if (JsonHas(settings, "scy")) {
    SetFloat(F::ObjectScaleY, static_cast<float>(JsonNumber(settings, "scy")), kSetIfChanged);
  }
}

void TObject::BuildBackgroundText(const TJson& settings, const std::vector<TCorObjRef>& links) {
  TTextControl* texts = GetTextControl();
  if (!texts) return;
  // The text's owner lookups find this object before the scene lists it.
  GetWorldRegistry()->SetObjectUnderSetup(this);
  // The text and font are given as numbers that LinkAt resolves against this component's links.
  texts->AddBackgroundText(LinkAt(links, JsonInt(settings, "tx")), *this, JsonInt(settings, "a"),
                           LinkAt(links, JsonInt(settings, "ft")), JsonPoint(settings, "off"), JsonFlag(settings, "r"));
  // Cleared straight after the call, so later lookups do not take this object for one still being
  // set up.
  GetWorldRegistry()->SetObjectUnderSetup(nullptr);
}

void TObject::BuildParticles(const TJson& settings, const std::vector<TCorObjRef>& links) {
  constexpr const char16_t* kNoParticles = u"no particle system is made";
  const TCorObjRef container = LinkedObject(links, "pt", JsonInt(settings, "pt"), kNoParticles);
  if (container.IsEmpty()) return;
  const std::string text = container.GetStr(F::ParticleContainerSettings).CStr();
  if (text.empty()) {
    WarnComponentValue("pt", FormatWString(u"addresses the particle container '%s', whose settings are empty; %s",
                                           container.GetName(1), kNoParticles));
    return;
  }
  // The old system is removed only once the container and its text are known to be usable; an
  // earlier return leaves it in place. From here on it is gone, even if the new one cannot be
  // made.
  TEntityRegistry& registry = GetEntityRegistry();
  // The destroy callback deletes the system the entity had.
  registry.Remove<RParticles>(m_entity);
  bool noSystem = false;
  if (TParticles* particles = MakeParticleSystemFromSettings(text, &noSystem)) {
    registry.Emplace<RParticles>(m_entity, RParticles{particles});
  } else if (noSystem) {
    // A failed chunk leaves noSystem false and gets no warning here, because Lua has already
    // reported it.
    WarnComponentValue("pt", FormatWString(u"addresses the particle container '%s', whose settings make no particle "
                                           u"system",
                                           container.GetName(1)));
  }
  // Done even when no system was made; only the early returns above skip it.
  MakeRenderable();
}

void TObject::BuildShader(rapidjson::Document& settings, const std::vector<TCorObjRef>& links) {
  // The first shader component wins. m_shader is set before the binary is checked, so a later
  // component is ignored even if the first did not get as far as the entity.
  if (m_shader) return;
  const TCorObjRef row = LinkedObject(links, "sh", JsonInt(settings, "sh"), u"the object keeps the standard shader");
  if (row.IsEmpty() || !gGraphicsSubSystem) return;
  m_shader = gGraphicsSubSystem->CreateShader();
  if (!m_shader) return;
  const std::string name = row.GetNameBuffer().CStr();
  const std::string compiled = row.GetStr(F::ShaderCompiled).CStr();
  m_shader->LoadBinary(DecompressShaderBinary(compiled), name.c_str());
  const std::string binary = DecompressShaderBinary(compiled);
  TShaderBinaryEntry pixel;
  TShaderBinaryEntry vertex;
  // Both the pixel and the vertex entry must be readable. Otherwise the entity gets no shader
  // component, though m_shader stays set.
  if (!ReadShaderBinaryEntry(binary, name.c_str(), "hlsl4", "ps", pixel) ||
      !ReadShaderBinaryEntry(binary, name.c_str(), "hlsl4", "vs", vertex)) {
    return;
  }
  // AddMember requires an object, so other settings are replaced first: null ends up as {"U": {}}.
  // This is why settings is not const.
  if (!settings.IsObject()) settings.SetObject();
  if (!JsonHas(settings, "U")) {
    settings.AddMember("U", rapidjson::Value(rapidjson::kObjectType), settings.GetAllocator());
  }
  const TJson* uniforms = JsonMember(settings, "U");
  // A local copy lets the callback capture the shader pointer alone, not the scene object.
  TShader* shader = m_shader;
  // Only the pixel entry's constants are walked; the vertex entry is read just to confirm that it
  // exists.
  for (const TShaderConstantRecord& record : pixel.constants) {
    if (record.name == "time" && record.type == kConstantFloat) {
      shader->m_beforeDraw = [shader] { ObjectShaderTimeUpdater(*shader); };
    }
    // The colour comes from the entity's RColor when it is drawn.
    if (record.type == 0 || record.name == "color") continue;
    const TJson* value = uniforms ? JsonMember(*uniforms, record.name.c_str()) : nullptr;
    // Only a number for a plain float constant is applied; anything else is skipped without a
    // warning. A "time" given here is overwritten by the callback before drawing.
    if (value && value->IsNumber() && record.type == kConstantFloat) {
      shader->SetFloat(record.name.c_str(), static_cast<float>(value->GetDouble()));
    }
  }
  GetEntityRegistry().Emplace<TShader*>(m_entity, shader);
}

void TObject::BuildBehaviour(const TCorObjRef& component) {
  TScriptRef behaviour = CreateComponentBehaviour(*this, component, m_entity);
  if (!behaviour) return;
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // Awake may look up its own object, so the registry must know it for the length of the call.
  if (GetWorldRegistry()) GetWorldRegistry()->SetObjectUnderSetup(this);
  RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kObjectBehaviourAwake, 0.0f); });
  if (GetWorldRegistry()) GetWorldRegistry()->SetObjectUnderSetup(nullptr);
  // Added after Awake, so during that call m_behaviours holds only the behaviours built earlier.
  m_behaviours.push_back(behaviour);
  TEntityRegistry& registry = GetEntityRegistry();
  // The render tag goes only to objects with a behaviour that overrides Render; the general tag
  // below is added for every behaviour created.
  if (hooks.BehaviourOverrides(behaviour, "ObjectBehaviour", "Render")) registry.AddTag<RObjBehRender>(m_entity);
  registry.AddTag<TObjectBehaviour>(m_entity);
}
