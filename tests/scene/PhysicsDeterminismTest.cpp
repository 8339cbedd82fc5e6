// Determinism of the scene ticks: 600 frame updates of boxes and circles
// falling onto a static edge chain, with a sensor and fades, fold every
// ObjectOffset, ObjectRotation, ObjectVisibility and the event counts into
// one 64-bit hash. The scenario runs in two fresh processes (this binary
// started again on the scenario alone), which must agree with each other and
// with the hash committed here.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "entity/EntitySetters.h"
#include "support/TempFolder.h"

// The test program starts itself twice, and each child runs only Scenario: it steps a Box2D world,
// hashes the state of each object after every tick and writes the result as decimal text to the
// file named in an environment variable. The parent reads both files and compares the values.
// Without that variable Scenario is skipped, so an ordinary run does not execute it. environ is
// handed to posix_spawn so that the child inherits the variable.
extern char** environ;

using namespace scene_test;

namespace {

// Depends on the scenario's numbers, the order of the bodies and the order of the folds; a
// deliberate change to one of them needs a new value, which the failing test prints in
// hexadecimal.
constexpr uint64_t kCommittedHash = 0x89bb41a339136dc5ULL;
constexpr const char* kOutputVariable = "CORV_DETERMINISM_OUT";

// 64-bit FNV-1a over the raw bytes of the values, with unsigned arithmetic that wraps. The order
// of folding matters, and floats enter by bit pattern, so 0.0 and -0.0 give different hashes.
class THash {
 public:
  void Fold(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) m_value = (m_value ^ p[i]) * 1099511628211ULL;
  }
  template <class T>
  void Fold(const T& v) {
    Fold(&v, sizeof v);
  }
  uint64_t Value() const { return m_value; }

 private:
  uint64_t m_value = 14695981039346656037ULL;
};

// Counts the events its entity receives.
class TCounter : public EComponent {
 public:
  explicit TCounter(uint32_t entity) {
    m_entity = entity;
    TEntityRegistry& r = GetEntityRegistry();
    const int kind = SubscriberKind<TCounter>();
    r.SetEntityHandler<&TCounter::OnUpdate>(kind);
    r.SetEntityHandler<&TCounter::OnFixed>(kind);
    r.SetEntityHandler<&TCounter::OnBegin>(kind);
    r.SetEntityHandler<&TCounter::OnEnd>(kind);
    RegisterEvent(kind);
  }
  static void OnUpdate(TCounter& c, const UpdateEvent&) { ++c.m_updates; }
  static void OnFixed(TCounter& c, const FixedUpdateEvent&) { ++c.m_fixed; }
  static void OnBegin(TCounter& c, const ContactBeginEvent&) { ++c.m_begins; }
  static void OnEnd(TCounter& c, const ContactEndEvent&) { ++c.m_ends; }
  int32_t m_updates = 0, m_fixed = 0, m_begins = 0, m_ends = 0;
};

class PhysicsDeterminismTest : public TSceneTest {
 protected:
  struct TThing {
    uint32_t entity;
    TCorObjRef object;
    std::unique_ptr<TCounter> counter;
  };

  // Gives a body an entity, an object row and a counter. The returned reference holds only until
  // the next call, which may reallocate m_things.
  TThing& AddThing(b2Body* body) {
    TThing thing{Create(), NewObject(), nullptr};
    EPhysicsSystem::SetBodyEntity(body, registry.GetHandle(thing.entity));
    registry.Emplace<TCorvantineObject*>(thing.entity, thing.object.Get());
    registry.Emplace<RColor>(thing.entity);
    registry.Emplace<RAlphaField>(thing.entity, {F::ObjectVisibility});
    if (body->GetType() != b2_staticBody) registry.Emplace<EPhysicsBody>(thing.entity, {body});
    thing.counter = std::make_unique<TCounter>(thing.entity);
    m_things.push_back(std::move(thing));
    return m_things.back();
  }

  uint64_t RunScenario() {
    b2World& world = physics.GetWorld();
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    const b2Vec2 chain[] = {{0, 8}, {4, 9}, {8, 8.5f}, {12, 10}, {16, 9}, {20, 8}};
    b2ChainShape edges;
    edges.CreateChain(chain, 6, b2Vec2(-1, 8), b2Vec2(21, 8));
    ground->CreateFixture(&edges, 0);
    AddThing(ground);

    b2BodyDef sensorDef;
    sensorDef.position.Set(10, 6);
    b2Body* sensor = world.CreateBody(&sensorDef);
    b2PolygonShape zone;
    zone.SetAsBox(3, 1);
    b2FixtureDef zoneFixture;
    zoneFixture.shape = &zone;
    zoneFixture.isSensor = true;
    sensor->CreateFixture(&zoneFixture);
    AddThing(sensor);

    for (int i = 0; i < 16; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      // x runs from 1 to 19, within the chain's 0 to 20, and y from 0 to -4, above the chain since
      // y grows downwards here. Body 7 starts at (9.4, -2) as a box with half width 0.3 + 0.05 * 1
      // = 0.35.
      def.position.Set(1.0f + 1.2f * static_cast<float>(i), -static_cast<float>(i % 5));
      def.angle = 0.1f * static_cast<float>(i);
      b2Body* body = world.CreateBody(&def);
      b2FixtureDef fixture;
      b2PolygonShape box;
      b2CircleShape circle;
      if (i % 2) {
        box.SetAsBox(0.3f + 0.05f * static_cast<float>(i % 3), 0.3f);
        fixture.shape = &box;
      } else {
        circle.m_radius = 0.25f + 0.05f * static_cast<float>(i % 4);
        fixture.shape = &circle;
      }
      fixture.density = 1.0f + 0.25f * static_cast<float>(i % 3);
      fixture.friction = 0.4f;
      fixture.restitution = 0.2f;
      // Box2D clones the shape, so the local shapes may end with this pass.
      body->CreateFixture(&fixture);
      AddThing(body);
    }

    // Uneven frame times, 0 and 400 ms among them; one round is 680 ms, and 600 ticks make 50
    // rounds.
    const int frames[] = {16, 0, 7, 16, 33, 120, 16, 400, 7, 33, 16, 16};
    THash hash;
    for (int tick = 0; tick < 600; ++tick) {
      if (tick % 40 == 0) {
        for (size_t i = 0; i < m_things.size(); i += 3) {
          // Every third of the 18 things fades. At tick 40, thing 3 gets (280 + 39) % 101 = 16 as
          // its alpha.
          SetEntityAlpha(m_things[i].entity, (tick * 7 + static_cast<int>(i) * 13) % 101, 250 + 10 * static_cast<int>(i));
        }
      }
      EntityFrameUpdate(frames[tick % 12], nullptr);
      // Folded after each tick, so a difference that later evens out still changes the hash.
      for (const TThing& t : m_things) {
        const TPoint offset = t.object.GetPoint(F::ObjectOffset);
        const float rotation = t.object.GetFloat(F::ObjectRotation);
        hash.Fold(offset.x);
        hash.Fold(offset.y);
        hash.Fold(rotation);
        hash.Fold(t.object.GetInt(F::ObjectVisibility));
        hash.Fold(t.counter->m_updates);
        hash.Fold(t.counter->m_fixed);
        hash.Fold(t.counter->m_begins);
        hash.Fold(t.counter->m_ends);
      }
    }
    return hash.Value();
  }

  std::vector<TThing> m_things;
};

// Runs only when started by the test below, in a process of its own.
TEST_F(PhysicsDeterminismTest, Scenario) {
  const char* out = std::getenv(kOutputVariable);
  if (!out) GTEST_SKIP() << "runs in a child process";
  const uint64_t value = RunScenario();
  std::ofstream(out) << value << "\n";
}

uint64_t RunChild(const std::string& output) {
  char self[4096] = {};
  // readlink writes no terminating zero; the zeroed buffer and the spared last byte supply it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 0;
  // Selects Scenario alone, so the child does not run the process test and start children itself.
  std::string filter = "--gtest_filter=PhysicsDeterminismTest.Scenario";
  std::string quiet = "--gtest_brief=1";
  char* argv[] = {self, filter.data(), quiet.data(), nullptr};
  setenv(kOutputVariable, output.c_str(), 1);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, nullptr, nullptr, argv, environ);
  // The child has its own copy by now; removing the variable here keeps Scenario skipped in this
  // process.
  unsetenv(kOutputVariable);
  if (spawned != 0) return 0;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  // Stays 0 when the child left no file, since a stream that did not open extracts nothing. The
  // caller thus sees 0 for each kind of failure.
  uint64_t value = 0;
  std::ifstream(output) >> value;
  return value;
}

TEST(PhysicsDeterminismProcessTest, TwoFreshProcessesGiveTheCommittedHash) {
  TTempFolder folder("corv-determinism");
  ASSERT_TRUE(folder.Valid());
  const uint64_t first = RunChild(folder.Native() + "/first");
  const uint64_t second = RunChild(folder.Native() + "/second");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, kCommittedHash) << "hash 0x" << std::hex << first;
}

}  // namespace
