#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace kdox {

// The window title of the module; `kdox --version` prints it first.
inline constexpr const char* kTituloJanela = "DOX - Torvane";

// Exit codes of the command line.
inline constexpr int kSaidaOk = 0;       // done; the message tree holds no error node
inline constexpr int kSaidaComErros = 1; // the run ended and its message tree holds error nodes
inline constexpr int kSaidaExcecao = 2;  // exception, invalid arguments, unknown class or entry, cancelled run

// The kdox command line: parses `argv` (argv[0] is the program name), loads the plug-ins, runs the sub-command and
// returns the exit code. The message tree and listings go to `out`; errors, reports of skipped plug-ins and progress
// go to `err` (progress through the Session's frame, which writes to the process's stderr). Nothing is printed by
// exit or abort: every failure becomes a message and an exit code. Plug-in classes are registered with the process's
// class registry for the duration of the call and removed before it returns, so the call may be repeated in one
// process (tests). While a process runs (`run`, each run of `demo`), SIGINT, SIGTERM, SIGHUP and SIGPIPE cancel
// the run (its tree gets a cancellation node, its temporary files are removed, the exit code is 2; `demo` starts no
// further run) instead of killing the process; the previous handlers are restored when the run ends. Elsewhere
// (`db migrate`, the demo's conversion and seeding) signals act as usual. Not thread-safe.
int ExecutarLinhaDeComando(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The same with the arguments after the program name.
int ExecutarLinhaDeComando(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kdox
