#include "platform/host/MainLoop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tumbo {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
  std::function<bool()> turn;
  std::function<void()> done;
};

Loop& Current() {
  static Loop loop;
  return loop;
}

void Tick() {
  Loop& loop = Current();
  if (loop.turn && loop.turn()) return;
  emscripten_cancel_main_loop();
  // Moved out first: `done` may free what the turns used.
  auto done = std::move(loop.done);
  loop = {};
  if (done) done();
}

}  // namespace

void RunMainLoop(std::function<bool()> turn, std::function<void()> done) {
  Current() = {std::move(turn), std::move(done)};
  // 0 frames per second: on the browser's animation frame. Not simulating an infinite loop: the
  // caller returns (its stack would be unwound anyway).
  emscripten_set_main_loop(Tick, 0, 0);
}

bool ProcessEndsWithMain() { return false; }

#else

void RunMainLoop(std::function<bool()> turn, std::function<void()> done) {
  while (turn()) {
  }
  if (done) done();
}

bool ProcessEndsWithMain() { return true; }

#endif

}  // namespace tumbo
