// The command-line modes alone, for the builds that make no velmora binary.
#include "CommandLine.h"

int main(int argc, char* argv[])
{
    return RunCommandLineMode(argc, argv).value_or(2);
}
