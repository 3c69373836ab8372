// tumbo: the app (default command) and its headless tools.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/BuildInfo.h"
#include "app/Cli.h"
#include "platform/host/MainLoop.h"
#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "services/ConsentController.h"

namespace tumbo {
namespace {

// The parser's messages quote what they reject in full; a hostile argument of a megabyte would
// flood the terminal. Every run of more than 80 characters without a space is cut short.
std::string ShortenedMessage(const std::string& message) {
  std::string out;
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find_first_of(" \n", start);
    if (end == std::string::npos) end = message.size();
    out += Shortened(std::string_view(message).substr(start, end - start));
    if (end < message.size()) out += message[end];
    start = end + 1;
  }
  return out;
}

int Run(int argc, char** argv) {
  CLI::App app{"Tumbo: realistic 3-D dice with a few tricks up their sleeve.", "tumbo"};
  app.set_version_flag("--version", std::string("tumbo ") + TUMBO_VERSION + " (commit " + BuildCommit() + ")");
  app.footer(
      "Without a subcommand tumbo opens the app in a window. Keys: Space or Return rolls, + and - add and\n"
      "remove a die, Escape goes back (or closes an open popup), M switches the dice's sound off and on,\n"
      "F11 toggles fullscreen. Tab and Shift+Tab (or the arrow keys) move the focus ring through the\n"
      "controls, Return or Space then presses the one in focus, and the arrows change a focused picker or\n"
      "colour wheel. A click or a tap on a die takes it out of play or back in.");
  app.require_subcommand(0, 1);
  app.fallthrough(false);
  CommandContext ctx;

  RegisterRulesCommands(app, ctx);
  RegisterRollCommand(app, ctx);
  RegisterScreenshotCommand(app, ctx);
  RegisterDriveCommand(app, ctx);
  RegisterRunCommand(app, ctx);
  // After every subcommand exists, so the globals are accepted before and after a subcommand.
  AddGlobalOptions(app, ctx.options);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "tumbo: %s\nRun 'tumbo --help' for the options.\n", ShortenedMessage(e.what()).c_str());
    return kExitUsage;
  } catch (const std::exception& e) {
    // A command's own failures are reported where they happen; this is the last line of defence
    // so nothing ends in an abort.
    std::fprintf(stderr, "tumbo: unexpected error: %s\n", ShortenedMessage(e.what()).c_str());
    Log::Flush();
    return kExitFailed;
  }
  Log::Flush();
  // What the commands printed (lists, reports, JSON lines) may have gone to a full disk or a
  // closed pipe: that is a failed run, not a success with a cut output.
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && ctx.exitCode == kExitOk) {
    std::fprintf(stderr, "tumbo: cannot write to standard output: %s\n", std::strerror(errno));
    return kExitFailed;
  }
  return ctx.exitCode;
}

}  // namespace
}  // namespace tumbo

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Large buffers (texture pixels, pattern samples, the driver's scratch) are made once at start
  // and freed. glibc raises its mmap threshold to the size of each freed block, so the next ones
  // come from the heap and stay resident after they are freed; a fixed threshold hands them back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  const int code = tumbo::Run(argc, argv);
  // Before the libraries' exit handlers tear down what a transfer still running would use. Where
  // the page goes on after main (the browser), the check goes on with it.
  if (tumbo::ProcessEndsWithMain()) tumbo::ConsentController::StopRegionCheck();
  return code;
}
