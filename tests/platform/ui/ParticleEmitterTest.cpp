/*
 * Steps a particle emitter through frames of chosen length and checks how many particles live,
 * where they are, how they move and which random source they use. Counts follow from rate times
 * elapsed time, capped by maxParticles, so the frame lengths and the fixed one-second lifetime
 * decide the expected numbers. Each test runs one frame before Play.
 */
#include <gtest/gtest.h>

#include "UiTestContext.h"
#include "platform/ui/ParticleEmitter.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

// Gives an emitter whose outcome can be worked out by hand: a fixed seed, exactly one second of
// life, and no speed or gravity, so a particle stays where it was born. The rect is 200 x 100 with
// a centred pivot, hence the local bounds of 100 and 50 either way.
ParticleEmitter& MakeEmitter(UiTestContext& ctx) {
  SceneObject& o = ctx.scene.CreateObject("Particles", ctx.canvas);
  o.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {360, 640}, {200, 100});
  auto& emitter = o.AddComponent<ParticleEmitter>();
  emitter.Seed(5);
  emitter.rate = 30.0f;
  emitter.lifetime = {1.0f, 1.0f};
  emitter.gravity = {0, 0};
  emitter.speed = {0, 0};
  return emitter;
}

TEST(ParticleEmitter, EmitsAtItsRateInsideItsRectAndLetsParticlesLiveOutAfterStop) {
  UiTestContext ctx;
  ParticleEmitter& emitter = MakeEmitter(ctx);
  ctx.Frame();  // first active
  for (int i = 0; i < 30; ++i) ctx.Frame(0.01f);
  EXPECT_TRUE(emitter.Particles().empty()) << "emits only after Play";

  emitter.Play();
  for (int i = 0; i < 50; ++i) ctx.Frame(0.01f);  // half a second at 30 a second
  EXPECT_NEAR(static_cast<double>(emitter.Particles().size()), 15.0, 1.0);
  for (const auto& p : emitter.Particles()) {
    EXPECT_GE(p.position.x, -100.0f);
    EXPECT_LE(p.position.x, 100.0f);
    EXPECT_GE(p.position.y, -50.0f);
    EXPECT_LE(p.position.y, 50.0f);
  }
  emitter.Stop();
  // The oldest particles are now about 0.9 s old and still alive; 0.7 s later even one born just
  // before Stop is past its second.
  ctx.Frame(0.4f);
  EXPECT_FALSE(emitter.Particles().empty()) << "stopping does not clear the air";
  ctx.Frame(0.7f);
  EXPECT_TRUE(emitter.Particles().empty()) << "every particle has lived out its second";
}

TEST(ParticleEmitter, ParticlesFlyFadeAndAreNeverHit) {
  UiTestContext ctx;
  ParticleEmitter& emitter = MakeEmitter(ctx);
  emitter.speed = {100, 100};
  emitter.spreadDegrees = 0.0f;  // straight up
  emitter.maxParticles = 3;
  ctx.Frame();
  emitter.Play();
  ctx.Frame(0.2f);  // six owed, three allowed
  ASSERT_EQ(emitter.Particles().size(), 3u);
  const float y0 = emitter.Particles()[0].position.y;
  // At 100 units a second, 0.1 s moves a particle 10 units. None has reached the end of its life,
  // so index 0 is still the same particle.
  ctx.Frame(0.1f);
  EXPECT_NEAR(emitter.Particles()[0].position.y - y0, 10.0f, 1e-3f);

  DrawList list;
  ctx.Ui().BuildDrawList(list);
  EXPECT_GT(list.TriangleCount(), 0u);
  EXPECT_EQ(ctx.HitNames({360, 640}), "") << "particles never catch a press";
}

// A run seeded the same shows the same confetti, and making confetti never moves the throws'
// random source.
TEST(ParticleEmitter, TheRunsSeedGivesTheSameParticlesAndLeavesTheThrowsAlone) {
  // Returns the particle positions and the next value of the shared random source. The emitter is
  // not seeded here, so its particles can depend only on the seed given to InitState.
  auto run = [](std::uint64_t seed, bool withEmitter) {
    Random::InitState(seed);
    UiTestContext ctx;
    std::vector<glm::vec2> seen;
    if (withEmitter) {
      SceneObject& o = ctx.scene.CreateObject("Confetti", ctx.canvas);
      o.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {360, 640}, {200, 100});
      auto& emitter = o.AddComponent<ParticleEmitter>();
      emitter.rate = 30.0f;
      ctx.Frame();
      emitter.Play();
      for (int i = 0; i < 30; ++i) ctx.Frame(0.01f);
      for (const auto& p : emitter.Particles()) seen.push_back(p.position);
    }
    return std::pair{seen, Random::Value()};
  };
  auto [first, throwAfterFirst] = run(7, true);
  auto [again, throwAfterAgain] = run(7, true);
  auto [other, throwAfterOther] = run(8, true);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(throwAfterFirst, run(7, false).second) << "confetti drew from the throws' source";
  (void)throwAfterAgain;
  (void)throwAfterOther;
}

}  // namespace
}  // namespace tumbo
