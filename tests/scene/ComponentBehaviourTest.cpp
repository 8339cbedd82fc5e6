// Behaviours from component data against a fake Nemra runtime: the
// conversion of every parameter kind, the owner and entity slots, the rows
// that give no behaviour, and the release of every temporary.

#include "scene/ComponentBehaviour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "SceneTestSupport.h"
#include "data/hooks/ScriptRef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "support/ScopedHooks.h"

using namespace scene_test;

namespace {

// Script values and wrappers are heap records that know what they hold; the
// fake counts what is alive so a leak or double release shows.
struct TFakeValue {
  // What the value was made from, with a prefix for its kind such as "str:" or "point:", so that a
  // test can compare arguments as plain text.
  std::string text;
};

// Stands behind both hook interfaces at once and installs itself for as long as it lives.
// Arguments are turned into text while the constructor call runs, because the temporaries are
// released afterwards.
class TFakeRuntime : public TNemraRuntimeHooks, public TScriptHooks {
 public:
  // Adding a name again overwrites its entry, which lets the table test redefine "K" for each
  // case. The handle points at the entry itself; entries of a std::map keep their address when
  // others are added.
  void AddClass(const char* name, std::vector<TNemraParameter> params, bool compiled = true) {
    TNemraClassInfo& info = m_classes[InternName(name)];
    info.constructorParameters = std::move(params);
    info.constructorCompiled = compiled;
    info.handle = &info;
  }

  const TNemraClassInfo* FindCompiledClass(uint16_t id) override {
    auto it = m_classes.find(id);
    return it == m_classes.end() ? nullptr : &it->second;
  }
  TScriptRef GetCorObjWrapper(const TCorObjRef& object) override {
    // An empty object still gets a wrapper, "obj:<empty>", which the tests tell apart from a null
    // argument.
    return TScriptRef::Adopt(
        Make(object.IsEmpty() ? "obj:<empty>" : "obj:" + std::string(object.GetNameBuffer().CStr())));
  }
  void* NewString(std::string_view utf8) override { return Make("str:" + std::string(utf8)); }
  void* NewWString(const WString& text) override { return Make("wstr:" + WStringToUtf8(text)); }
  void* NewPoint(const TPoint& p) override {
    return Make("point:" + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  // Values and wrappers end in the same Release, so a single count covers strings, points and
  // object wrappers.
  void FreeValue(void* value) override { Release(value); }
  void DecRef(void* object) override { Release(object); }
  // A failing script comes back through the guard (here: a thrown value).
  bool RunGuarded(void (*fn)(void*), void* context) override {
    try {
      fn(context);
      return true;
    } catch (int) {
      return false;
    }
  }
  TScriptRef InvokeConstructor(const TNemraClassInfo& cls, int count, uint64_t* slots) override {
    // Thrown as an int because that is what RunGuarded catches and turns into false.
    if (m_failConstructor) throw 1;
    m_args.clear();
    // The slots do not include "this", the first parameter, so slot 0 belongs to parameter 1, the
    // owner, and the index is shifted by one.
    for (int i = 0; i < count; ++i) m_args.push_back(Decode(cls.constructorParameters[i + 1], slots[i]));
    return TScriptRef::Adopt(&m_behaviour);
  }

  std::vector<std::string> m_args;  // the constructor's arguments as text
  int m_alive = 0;
  bool m_failConstructor = false;
  // Only its address matters: it is the constructor's result, by which a test recognises the
  // behaviour.
  int m_behaviour = 0;

 private:
  void* Make(std::string text) {
    ++m_alive;
    return new TFakeValue{std::move(text)};
  }
  void Release(void* value) {
    // The behaviour is a member and not a heap record, so it must be neither counted nor deleted
    // when its reference is dropped.
    if (!value || value == &m_behaviour) return;
    --m_alive;
    delete static_cast<TFakeValue*>(value);
  }
  static std::string Decode(const TNemraParameter& p, uint64_t slot) {
    switch (p.kind) {
      case kNemraKindBool: return slot ? "true" : "false";
      // A float takes only the low 32 bits of the slot, and its bits are copied rather than
      // converted. A double fills all 64.
      case kNemraKindFloat: {
        float f;
        const uint32_t bits = static_cast<uint32_t>(slot);
        std::memcpy(&f, &bits, sizeof f);
        return "float:" + std::to_string(f);
      }
      case kNemraKindDouble: {
        double d;
        std::memcpy(&d, &slot, sizeof d);
        return "double:" + std::to_string(d);
      }
      case kNemraKindString:
      case kNemraKindClass:
      case kNemraKindStruct: {
        // These kinds pass a pointer in the slot, and a slot of 0 reads as "null".
        auto* v = reinterpret_cast<TFakeValue*>(static_cast<uintptr_t>(slot));
        return v ? v->text : "null";
      }
      default: return "int:" + std::to_string(static_cast<int64_t>(slot));
    }
  }

  std::map<uint16_t, TNemraClassInfo> m_classes;
  // Declared after the class table, so the hooks are removed before the table is destroyed.
  TScopedHooks m_runtimeHooks{&InstallNemraRuntimeHooks, this};
  TScopedHooks m_scriptHooks{&InstallScriptHooks, this};
};

TNemraParameter P(const char* name, int kind, const char* structName = "", bool gameTable = false) {
  return TNemraParameter{name, kind, structName, gameTable, ""};
}

class TComponentBehaviourTest : public TSceneTest {
 protected:
  TCorObjRef Row(const char* json, TComponentType type = TComponentType::Behaviour,
                 std::vector<TCorObjRef> links = {}) {
    TCorObjRef row = NewObject(T::Components);
    row.SetInt(F::ComponentType, type);
    row.SetString(F::ComponentData, Utf8ToWString(json));
    if (!links.empty()) row.SetLinks(F::ComponentLinks, links, false);
    return row;
  }
  // Has the same name as the library function and hides it inside the class, which is why the call
  // in it needs the leading "::".
  static WString Utf8ToWString(const char* text) {
    WString w;
    ::Utf8ToWString(w, text);
    return w;
  }
  // Builds a Behaviour row for the owner "Lamp". Tests that need another component type call Row
  // directly.
  TScriptRef Make(const char* json, uint32_t entity, std::vector<TCorObjRef> links = {}) {
    return CreateComponentBehaviour(m_owner, Row(json, TComponentType::Behaviour, std::move(links)), entity);
  }
  void SetUp() override {
    TSceneTest::SetUp();
    m_owner = NewObject();
    m_owner.SetName(TUtf8Buffer("Lamp"));
  }
  TFakeRuntime runtime;
  TCorObjRef m_owner;
};

TEST_F(TComponentBehaviourTest, MembersBecomeConstructorArgumentsByTheirParameterKind) {
  runtime.AddClass("Blink", {P("this", kNemraKindClass), P("owner", kNemraKindClass), P("entity", kNemraKindInt),
                             P("speed", kNemraKindFloat), P("count", kNemraKindInt)});
  // The first two arguments do not come from the JSON: the owner's wrapper and the entity 42 fill
  // their slots, and only then are speed and count looked up by parameter name.
  EXPECT_EQ(Make("{'sh':'Blink','speed':2.5,'count':3}", 42).Get(), &runtime.m_behaviour);
  EXPECT_EQ(runtime.m_args, (std::vector<std::string>{"obj:Lamp", "int:42", "float:2.500000", "int:3"}));
  EXPECT_EQ(runtime.m_alive, 0);

  struct TCase {
    const char* name;
    TNemraParameter param;
    const char* json;
    std::string expected;
  };
  // Values of the wrong type fall back instead of being converted: 1 is no true for a bool, and 5
  // gives an empty string. Numbers do convert: 2.7 is cut to 2, and 1e12 is held at 2147483647,
  // the largest 32-bit integer, even for a long. In a path, slashes become backslashes and a
  // doubled one becomes single.
  const TCase cases[] = {
      {"float from an integer", P("v", kNemraKindFloat), "{'sh':'K','v':2}", "float:2.000000"},
      {"double from an integer", P("v", kNemraKindDouble), "{'sh':'K','v':3}", "double:3.000000"},
      {"bool from 1", P("v", kNemraKindBool), "{'sh':'K','v':1}", "false"},
      {"bool from true", P("v", kNemraKindBool), "{'sh':'K','v':true}", "true"},
      {"int from a fraction", P("v", kNemraKindInt), "{'sh':'K','v':2.7}", "int:2"},
      {"int beyond its range", P("v", kNemraKindLong), "{'sh':'K','v':1e12}", "int:2147483647"},
      {"int from text", P("v", kNemraKindEnum), "{'sh':'K','v':'x'}", "int:0"},
      {"absent int", P("v", kNemraKindByte), "{'sh':'K'}", "int:0"},
      {"string", P("v", kNemraKindString), "{'sh':'K','v':'héllo'}", "str:héllo"},
      {"absent string", P("v", kNemraKindString), "{'sh':'K'}", "str:"},
      {"string from a number", P("v", kNemraKindString), "{'sh':'K','v':5}", "str:"},
      {"point", P("v", kNemraKindStruct, "point"), "{'sh':'K','v':{'x':10.9,'y':-3.2}}", "point:10,-3"},
      {"absent point", P("v", kNemraKindStruct, "point"), "{'sh':'K'}", "point:0,0"},
      {"point from text", P("v", kNemraKindStruct, "point"), "{'sh':'K','v':'x'}", "point:0,0"},
      {"path", P("v", kNemraKindStruct, "path"), "{'sh':'K','v':'sub/dir//file.png'}", "wstr:sub\\dir\\file.png"},
      {"absent path", P("v", kNemraKindStruct, "path"), "{'sh':'K'}", "wstr:"},
      {"other struct", P("v", kNemraKindStruct, "rect"), "{'sh':'K','v':1}", "null"},
      {"other kind", P("v", 30), "{'sh':'K','v':1}", "int:0"},
      {"class outside the game tables", P("v", kNemraKindClass), "{'sh':'K','v':0}", "null"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.AddClass("K", {P("this", kNemraKindClass), P("owner", kNemraKindClass), P("entity", kNemraKindInt), c.param});
    ASSERT_TRUE(Make(c.json, 1));
    // Checked with ASSERT because the next line reads the third argument, the one after owner and
    // entity.
    ASSERT_EQ(runtime.m_args.size(), 3u);
    EXPECT_EQ(runtime.m_args[2], c.expected);
    EXPECT_EQ(runtime.m_alive, 0);
  }
}

TEST_F(TComponentBehaviourTest, ClassParametersReachTheLinkedObjectsByIndex) {
  runtime.AddClass("Door", {P("this", kNemraKindClass), P("owner", kNemraKindClass), P("target", kNemraKindClass, "", true)});
  TCorObjRef key = NewObject();
  key.SetName(TUtf8Buffer("Key"));
  TCorObjRef gone = NewObject();
  // The position in this list is what the JSON refers to: index 0 is the removed object and index
  // 1 the key.
  const std::vector<TCorObjRef> links = {gone, key};
  gone.RemoveObject();  // its place in the list stays, empty
  struct TCase {
    const char* json;
    std::string expected;
  };
  // The five cases separate an empty place from no place. Index 0 exists but its object is gone,
  // so it gives an empty wrapper; 2 and -1 lie outside the list of two and give null. A missing
  // member reads as index 0.
  const TCase cases[] = {{"{'sh':'Door','target':1}", "obj:Key"},
                         {"{'sh':'Door','target':0}", "obj:<empty>"},
                         {"{'sh':'Door','target':2}", "null"},
                         {"{'sh':'Door','target':-1}", "null"},
                         {"{'sh':'Door'}", "obj:<empty>"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.json);
    // A game-level component: no entity slot, the JSON fills the rest.
    ASSERT_TRUE(Make(c.json, kNoEntity, links));
    EXPECT_EQ(runtime.m_args, (std::vector<std::string>{"obj:Lamp", c.expected}));
    EXPECT_EQ(runtime.m_alive, 0);
  }
}

TEST_F(TComponentBehaviourTest, RowsThatNameNoUsableClassGiveNoBehaviour) {
  runtime.AddClass("Blink", {P("this", kNemraKindClass), P("owner", kNemraKindClass)});
  runtime.AddClass("Draft", {P("this", kNemraKindClass)}, false);
  // In turn: JSON that does not parse, an array instead of an object, no class name, a name that
  // is no string, an unknown class, and a class whose constructor is not compiled.
  const char* bad[] = {"{'sh':'Blink'", "[1,2]", "{'speed':1}", "{'sh':5}", "{'sh':'Nobody'}", "{'sh':'Draft'}", ""};
  for (const char* json : bad) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(Make(json, 1));
  }
  // The class is usable here; it is the Shader type of the row that rules a behaviour out.
  EXPECT_FALSE(CreateComponentBehaviour(m_owner, Row("{'sh':'Blink'}", TComponentType::Shader), 1));
  runtime.m_failConstructor = true;
  EXPECT_FALSE(Make("{'sh':'Blink'}", 1));
  // The owner's wrapper was already made when the constructor failed, and it has to be released on
  // this path too.
  EXPECT_EQ(runtime.m_alive, 0);
  runtime.m_failConstructor = false;
  // The same row works once the constructor no longer fails, so the empty result before came from
  // the failure alone.
  EXPECT_TRUE(Make("{'sh':'Blink'}", 1));
}

// Fractions are cut toward zero, so -3.2 gives -3 and not -4. A member that is no number, such as
// "1" or true, counts as missing, and a value that is no object gives (0,0).
TEST(JsonToPointTest, MembersAreTruncatedAndMissingOnesAreZero) {
  rapidjson::Document doc;
  doc.Parse(R"({"a":{"x":10.9,"y":-3.2},"b":{"y":4},"c":{"x":"1","y":true},"d":7})");
  EXPECT_EQ(JsonToPoint(doc["a"]), TPoint(10, -3));
  EXPECT_EQ(JsonToPoint(doc["b"]), TPoint(0, 4));
  EXPECT_EQ(JsonToPoint(doc["c"]), TPoint(0, 0));
  EXPECT_EQ(JsonToPoint(doc["d"]), TPoint(0, 0));
}

}  // namespace
