// tumbo: the app (default command) and its headless tools.

#include <cstdio>

#include "app/Cli.h"
#include "platform/log/Log.h"

namespace tumbo {
namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Tumbo: realistic 3-D dice with a few tricks up their sleeve.", "tumbo"};
  app.set_version_flag("--version", std::string("tumbo ") + TUMBO_VERSION);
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
    std::fprintf(stderr, "tumbo: %s\nRun 'tumbo --help' for the options.\n", e.what());
    return kExitUsage;
  }
  Log::Flush();
  return ctx.exitCode;
}

}  // namespace
}  // namespace tumbo

int main(int argc, char** argv) { return tumbo::Run(argc, argv); }
