// The catalogue of native classes as the engine API registers it: every
// class in table order with its methods (overload position among the
// class's methods of that name, static or member, result and parameters),
// its properties (accessor by accessor) and its fields, one line each.
// Scripts and stored trees rely on the order of the classes and on each
// member's place, so the catalogue is compared with a checked-in text
// (catalogue.txt beside this file). With NEMRA_WRITE_CATALOGUE set the test
// writes the text instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nemra/engine/RegistrationSteps.h"
#include "nemra/runtime/bindings/NativeOverrides.h"
#include "nemra/runtime/bindings/NativeTables.h"

namespace {

// The type codes by name, in code order.
constexpr const char* kTypeNames[] = {
    "String", "CharArray", "IntPtr", "Void", "RefString", "Char", "Bool", "Int", "Range", "StringArray", "WString",
    "RefWString", "WStringArray", "Float", "Double", "Long", "RefInt", "Byte", "RefFloat", "Vec2", "Vec3", "Vec4",
    "Mat3", "Mat4", "RefMat4", "RefVec2", "Point", "RefVec3", "RefVec4", "Path", "RefPath", "RefPoint", "Color",
    "RefColor", "IntArray", "Sprite", "RefSprite", "Rect", "RefRect", "Text", "RefText", "Regex", "RegexCallback",
    "RegexMapper", "DateTime", "RefDateTime", "File", "Shader", "Framebuffer", "ByteArray", "Buffer", "FloatArray",
    "Ease", "Action", "ActiveAction", "Animation", "ActiveAnimation", "Font", "Object", "B2Body", "Movie",
    "CorObjList", "Curve", "Dialog", "Callback", "ActionCommand", "ActionPart", "ActionPartHook", "Picture",
    "JsonDocument", "JsonObject", "ScriptObject", "TextCallback", "DynLib", "B2Transform", "B2FixtureDef",
    "B2Fixture", "B2BodyType", "B2JointEdge", "B2ContactEdge", "B2World", "B2Joint", "B2BodyDef", "B2Filter",
    "Userdata", "B2AABB", "B2JointType", "B2JointDef", "B2MouseJointDef", "B2ContactFilter", "B2QueryCallback",
    "B2RayCastCallback", "B2Contact", "B2ShapeType", "TextRenderHook", "ActiveText", "TextAlignment",
    "TextTextHook", "EventType", "MouseEvent", "CorvantineListener", "CorField", "CorObjPtr", "GameBehaviour",
    "KeyEvent", "ControllerEvent", "ObjectBehaviour", "BehaviourCallback", "CharacterBehaviour", "SceneBehaviour",
    "ButtonBehaviour", "InterfaceBehaviour", "AudioSource", "EditorPlugin", "ActionPartConfig", "RegisteredPart",
    "APConfigLink", "APConfigIntegers", "APConfigInteger", "APConfigLinkP", "APConfigLinkS",
};
static_assert(std::size(kTypeNames) == kTypeCodeCount);

std::string TypeName(int64_t code) {
  if (code < 0 || code >= static_cast<int64_t>(kTypeCodeCount)) return "?" + std::to_string(code);
  return kTypeNames[code];
}

// The natives that fail with "not implemented".
const std::set<uint64_t>& Placeholders() {
  static const std::set<uint64_t> placeholders = {
    NotImplementedNative<"Action.GetActiveAction">().Value(), NotImplementedNative<"Action.IsRunning">().Value(),
    NotImplementedNative<"Action.Start">().Value(), NotImplementedNative<"Action.Stop">().Value(),
    NotImplementedNative<"ActiveAnimation.GetCurrentSprite">().Value(),
    NotImplementedNative<"ActiveAnimation.GetInnerSize">().Value(),
    NotImplementedNative<"ActiveAnimation.GetSize">().Value(), NotImplementedNative<"Animation.Start">().Value(),
    NotImplementedNative<"Animation.Stop">().Value(), NotImplementedNative<"Buffer.Bind">().Value(),
    NotImplementedNative<"Buffer.Update">().Value(), NotImplementedNative<"Character.CurrentAnimation">().Value(),
    NotImplementedNative<"Character.TextPosition">().Value(), NotImplementedNative<"Cor.ExecuteObject">().Value(),
    NotImplementedNative<"CorObj.Create">().Value(), NotImplementedNative<"CorObj.Duplicate">().Value(),
    NotImplementedNative<"CorObj.Remove">().Value(), NotImplementedNative<"CorObj.To">().Value(),
    NotImplementedNative<"CorvantineListener.OnEvent">().Value(), NotImplementedNative<"Curve.CurveAt">().Value(),
    NotImplementedNative<"Curve.CurveDerivate">().Value(), NotImplementedNative<"Curve.CurveDirection">().Value(),
    NotImplementedNative<"DateTime.CurrentMilliseconds">().Value(), NotImplementedNative<"DateTime.Diff">().Value(),
    NotImplementedNative<"DateTime.Init">().Value(), NotImplementedNative<"DateTime.Parse">().Value(),
    NotImplementedNative<"DateTime.TryParse">().Value(), NotImplementedNative<"Dialog.CurrentOption">().Value(),
    NotImplementedNative<"Dialog.OptionCount">().Value(), NotImplementedNative<"Dialog.ScrollPosition">().Value(),
    NotImplementedNative<"Dialog.SelectOption">().Value(), NotImplementedNative<"Directory.Create">().Value(),
    NotImplementedNative<"Directory.Delete">().Value(), NotImplementedNative<"Directory.Exists">().Value(),
    NotImplementedNative<"Directory.GetDirectories">().Value(),
    NotImplementedNative<"Directory.GetFiles">().Value(), NotImplementedNative<"Directory.Rename">().Value(),
    NotImplementedNative<"DynLib.GetSymbol">().Value(), NotImplementedNative<"DynLib.Load">().Value(),
    NotImplementedNative<"Editor.Message">().Value(), NotImplementedNative<"Editor.RegisterActionPart">().Value(),
    NotImplementedNative<"Editor.Translation">().Value(), NotImplementedNative<"File.AppendAllText">().Value(),
    NotImplementedNative<"File.Close">().Value(), NotImplementedNative<"File.Delete">().Value(),
    NotImplementedNative<"File.Exists">().Value(), NotImplementedNative<"File.GetCreationTime">().Value(),
    NotImplementedNative<"File.GetLastAccessTime">().Value(),
    NotImplementedNative<"File.GetLastWriteTime">().Value(), NotImplementedNative<"File.IsOpened">().Value(),
    NotImplementedNative<"File.Length">().Value(), NotImplementedNative<"File.OpenAppend">().Value(),
    NotImplementedNative<"File.OpenRead">().Value(), NotImplementedNative<"File.OpenWrite">().Value(),
    NotImplementedNative<"File.Position">().Value(), NotImplementedNative<"File.Read">().Value(),
    NotImplementedNative<"File.ReadAllText">().Value(), NotImplementedNative<"File.Rename">().Value(),
    NotImplementedNative<"File.Seek">().Value(), NotImplementedNative<"File.Write">().Value(),
    NotImplementedNative<"File.WriteAllText">().Value(), NotImplementedNative<"Font.Current">().Value(),
    NotImplementedNative<"Font.Dimension">().Value(), NotImplementedNative<"Font.Draw">().Value(),
    NotImplementedNative<"Font.LineHeight">().Value(), NotImplementedNative<"Framebuffer.Bind">().Value(),
    NotImplementedNative<"Framebuffer.Read">().Value(), NotImplementedNative<"Graphics.AddDrawFunc">().Value(),
    NotImplementedNative<"Graphics.CreateBuffer">().Value(),
    NotImplementedNative<"Graphics.CreateFramebuffer">().Value(),
    NotImplementedNative<"Graphics.CreateIndexBuffer">().Value(),
    NotImplementedNative<"Graphics.DrawIndexed">().Value(), NotImplementedNative<"Graphics.DrawLine">().Value(),
    NotImplementedNative<"Graphics.EnableCulling">().Value(),
    NotImplementedNative<"Graphics.FontIndizes">().Value(), NotImplementedNative<"Graphics.FontShader">().Value(),
    NotImplementedNative<"Graphics.LoadFromFile">().Value(), NotImplementedNative<"Graphics.Noise">().Value(),
    NotImplementedNative<"Graphics.RemoveDrawFunc">().Value(),
    NotImplementedNative<"Graphics.SetBlendMode">().Value(),
    NotImplementedNative<"Graphics.SetupOffsets">().Value(),
    NotImplementedNative<"Graphics.ShaderAttrib">().Value(),
    NotImplementedNative<"Graphics.ShaderUniform">().Value(), NotImplementedNative<"Graphics.ShaderUse">().Value(),
    NotImplementedNative<"Json.Deserialize">().Value(), NotImplementedNative<"Json.Parse">().Value(),
    NotImplementedNative<"Json.Serialize">().Value(), NotImplementedNative<"JsonDocument.GetInt">().Value(),
    NotImplementedNative<"JsonDocument.GetString">().Value(),
    NotImplementedNative<"JsonDocument.IndexInt">().Value(), NotImplementedNative<"JsonDocument.Len">().Value(),
    NotImplementedNative<"Movie.Blend">().Value(), NotImplementedNative<"Movie.Callback">().Value(),
    NotImplementedNative<"Movie.Color">().Value(), NotImplementedNative<"Movie.Draw">().Value(),
    NotImplementedNative<"Movie.Duration">().Value(), NotImplementedNative<"Movie.Finish">().Value(),
    NotImplementedNative<"Movie.Loop">().Value(), NotImplementedNative<"Movie.Open">().Value(),
    NotImplementedNative<"Movie.Pause">().Value(), NotImplementedNative<"Movie.Resume">().Value(),
    NotImplementedNative<"Movie.Time">().Value(), NotImplementedNative<"Network.DownloadFile">().Value(),
    NotImplementedNative<"Network.DownloadMemory">().Value(), NotImplementedNative<"Object.GetBody">().Value(),
    NotImplementedNative<"Object.GetEntity">().Value(), NotImplementedNative<"Object.Movie">().Value(),
    NotImplementedNative<"Object.StartMovie">().Value(), NotImplementedNative<"ObjectBehaviour.Body">().Value(),
    NotImplementedNative<"ObjectBehaviour.GetBehaviours">().Value(), NotImplementedNative<"Picture.Draw">().Value(),
    NotImplementedNative<"Picture.Position">().Value(), NotImplementedNative<"Picture.Size">().Value(),
    NotImplementedNative<"Player.RegisterActionPart">().Value(), NotImplementedNative<"Regex.AfterMatch">().Value(),
    NotImplementedNative<"Regex.AfterMatchText">().Value(), NotImplementedNative<"Regex.BeforeMatch">().Value(),
    NotImplementedNative<"Regex.BeforeMatchText">().Value(), NotImplementedNative<"Regex.Group">().Value(),
    NotImplementedNative<"Regex.GroupText">().Value(), NotImplementedNative<"Regex.Init">().Value(),
    NotImplementedNative<"Regex.Map">().Value(), NotImplementedNative<"Regex.Match">().Value(),
    NotImplementedNative<"Regex.MatchAll">().Value(), NotImplementedNative<"Regex.Replace">().Value(),
    NotImplementedNative<"Regex.Split">().Value(), NotImplementedNative<"Scene.ActiveObjects">().Value(),
    NotImplementedNative<"Shader.Compile">().Value(), NotImplementedNative<"System.CursorPos">().Value(),
    NotImplementedNative<"System.RegisterActionPartHook">().Value(),
    NotImplementedNative<"TextRenderHook.TextRender">().Value(),
    NotImplementedNative<"TextTextHook.TextText">().Value(), NotImplementedNative<"Tween.Eval">().Value(),
    NotImplementedNative<"b2AABB.Combine">().Value(), NotImplementedNative<"b2AABB.Contains">().Value(),
    NotImplementedNative<"b2AABB.GetCenter">().Value(), NotImplementedNative<"b2AABB.GetExtents">().Value(),
    NotImplementedNative<"b2AABB.GetPerimeter">().Value(), NotImplementedNative<"b2AABB.Init">().Value(),
    NotImplementedNative<"b2AABB.IsValid">().Value(), NotImplementedNative<"b2Contact.ResetFriction">().Value(),
    NotImplementedNative<"b2Contact.ResetRestitution">().Value(),
    NotImplementedNative<"b2ContactFilter.ShouldCollide">().Value(),
    NotImplementedNative<"b2Fixture.GetAABB">().Value(), NotImplementedNative<"b2Fixture.GetType">().Value(),
    NotImplementedNative<"b2Fixture.Refilter">().Value(), NotImplementedNative<"b2Fixture.TestPoint">().Value(),
    NotImplementedNative<"b2Joint.GetCollideConnected">().Value(),
    NotImplementedNative<"b2Joint.GetReactionForce">().Value(),
    NotImplementedNative<"b2Joint.GetReactionTorque">().Value(), NotImplementedNative<"b2Joint.IsActive">().Value(),
    NotImplementedNative<"b2QueryCallback.ReportFixture">().Value(),
    NotImplementedNative<"b2RayCastCallback.ReportFixture">().Value(),
    NotImplementedNative<"b2World.ClearForces">().Value(), NotImplementedNative<"b2World.CreateBody">().Value(),
    NotImplementedNative<"b2World.CreateJoint">().Value(), NotImplementedNative<"b2World.DestroyBody">().Value(),
    NotImplementedNative<"b2World.DestroyJoint">().Value(), NotImplementedNative<"b2World.DrawDebugData">().Value(),
    NotImplementedNative<"b2World.Instance">().Value(), NotImplementedNative<"b2World.QueryAABB">().Value(),
    NotImplementedNative<"b2World.RayCast">().Value(), NotImplementedNative<"b2World.SetContactFilter">().Value(),
    NotImplementedNative<"b2World.ShiftOrigin">().Value(), NotImplementedNative<"mat4.Ortho">().Value(),
    NotImplementedNative<"range.Shuffled">().Value(), NotImplementedNative<"range.ToArray">().Value(),
    NotImplementedNative<"string.Init">().Value(), NotImplementedNative<"string.Join">().Value(),
    NotImplementedNative<"string.Split">().Value(), NotImplementedNative<"string.ToCharArray">().Value(),
    NotImplementedNative<"string.Trim">().Value(), NotImplementedNative<"string.Trimmed">().Value(),
    NotImplementedNative<"wstring.Init">().Value(), NotImplementedNative<"wstring.Join">().Value(),
    NotImplementedNative<"wstring.Split">().Value(), NotImplementedNative<"wstring.ToCharArray">().Value(),
    NotImplementedNative<"wstring.Trim">().Value(), NotImplementedNative<"wstring.Trimmed">().Value(),
  };
  return placeholders;
}

std::string FunctionText(const NativeFunction& function, uint64_t value) {
  if (function.IsInline()) return "inline " + std::to_string(function.opCode);
  if (value == 0) return "none";
  return Placeholders().count(value) ? "placeholder" : "native";
}

std::string CatalogueText() {
  std::ostringstream out;
  const auto table = NativeClassTable();
  for (size_t c = 0; c < table.size(); ++c) {
    const NativeClassDesc& cls = table[c];
    const int32_t index = static_cast<int32_t>(c);
    out << "class " << cls.name << "\n";
    std::map<std::string, int> seen;
    for (int32_t m = 0; cls.methods && cls.methods[m].name; ++m) {
      const NativeBinding& binding = cls.methods[m];
      const bool abstract = binding.isVirtual != 0 && !cls.prototype;
      out << cls.name << " method " << binding.name << "#" << seen[binding.name]++ << " "
          << (binding.isStatic ? "static" : binding.isVirtual ? "virtual" : "member") << " "
          << TypeName(binding.resultType) << " (";
      const size_t count = CountParams(binding.params);
      for (size_t p = 0; p < count; ++p) {
        if (p) out << ", ";
        if (binding.paramNames) out << binding.paramNames[p] << ":";
        out << TypeName(binding.params[p].type);
      }
      out << ") ";
      const uint64_t value = NativeFunctionValue(index, m);
      out << (abstract && value == 0 ? "abstract" : FunctionText(binding.function, value)) << "\n";
    }
    for (int32_t p = 0; cls.properties && cls.properties[p].name; ++p) {
      const NativeProperty& property = cls.properties[p];
      const char* receiver = property.isStatic ? "static" : property.objectReceiver ? "object" : "value";
      out << cls.name << " property " << property.name << " get " << receiver << " " << TypeName(property.type)
          << " " << FunctionText(property.getter, NativePropertyValue(index, p, TAccessor::Getter)) << "\n";
      const bool hasSetter = property.setter.address || property.setter.opCode;
      out << cls.name << " property " << property.name << " set " << receiver << " " << TypeName(property.type)
          << " "
          << (hasSetter ? FunctionText(property.setter, NativePropertyValue(index, p, TAccessor::Setter)) : "none")
          << "\n";
    }
    for (size_t f = 0; cls.fields && cls.fields[f].name; ++f) {
      out << cls.name << " field " << cls.fields[f].name << " " << TypeName(cls.fields[f].type) << " @"
          << cls.fields[f].offset << "\n";
    }
  }
  return out.str();
}

TEST(NativeCatalogue, MatchesTheCheckedInText) {
  ClearNativeOverrides();
  EnterEngineNativeOverrides();
  const std::string text = CatalogueText();
  ClearNativeOverrides();
  const std::string path = std::string(NEMRA_ENGINE_TEST_DIR) + "/catalogue.txt";
  if (std::getenv("NEMRA_WRITE_CATALOGUE")) {
    std::ofstream(path, std::ios::binary) << text;
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::stringstream golden;
  golden << file.rdbuf();
  // Line by line, so that a difference names its member.
  std::istringstream want(golden.str()), got(text);
  std::string a, b;
  int line = 0;
  while (true) {
    const bool moreWant = static_cast<bool>(std::getline(want, a));
    const bool moreGot = static_cast<bool>(std::getline(got, b));
    ++line;
    if (!moreWant && !moreGot) break;
    ASSERT_EQ(moreWant ? a : "<end>", moreGot ? b : "<end>") << "line " << line;
  }
}

}  // namespace
