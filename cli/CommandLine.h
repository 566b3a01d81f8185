// The command-line modes of the velmora binary: --check and --digest, run without any window.
#pragma once

#include <optional>

// When the arguments (argv[1...]) name a command-line mode, runs it and
// returns the process's exit status; nothing when they name none, and the
// program starts as usual. Needs no application object and no display;
// reads and writes no settings.
std::optional<int> RunCommandLineMode(int argc, char** argv);
