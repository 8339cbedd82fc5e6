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
#include <sstream>
#include <string>
#include <vector>

#include "nemra/engine/NativeClassTable.h"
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

std::string FunctionText(const NativeFunction& function) {
  if (function.IsInline()) return "inline " + std::to_string(function.opCode);
  return function.Value() == 0 ? "none" : "native";
}

std::string CatalogueText() {
  std::ostringstream out;
  const auto table = NativeClassTable();
  for (size_t c = 0; c < table.size(); ++c) {
    const NativeClassDesc& cls = table[c];
    out << "class " << cls.name << "\n";
    std::map<std::string, int> seen;
    for (int32_t m = 0; cls.methods && cls.methods[m].name; ++m) {
      const NativeBinding& binding = cls.methods[m];
      const bool abstract = binding.isVirtual == kNativeAbstract;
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
      out << (abstract ? "abstract" : FunctionText(binding.function)) << "\n";
    }
    for (int32_t p = 0; cls.properties && cls.properties[p].name; ++p) {
      const NativeProperty& property = cls.properties[p];
      const char* receiver = property.isStatic ? "static" : property.objectReceiver ? "object" : "value";
      out << cls.name << " property " << property.name << " get " << receiver << " " << TypeName(property.type)
          << " " << FunctionText(property.getter) << "\n";
      const bool hasSetter = property.setter.address || property.setter.opCode;
      out << cls.name << " property " << property.name << " set " << receiver << " " << TypeName(property.type)
          << " "
          << (hasSetter ? FunctionText(property.setter) : "none")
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
  const std::string text = CatalogueText();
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
