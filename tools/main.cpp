// quorvel: the command-line program.
#include "tools/Subcommands.h"
#include "tools/ToolArguments.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    const ParsedCommandLine parsed = ParseToolArguments(argc, argv);
    // A status of 0 or 2 means parsing ended the run: the prepared text goes to standard output
    // for 0 and to standard error otherwise.
    if (parsed.exitCode >= 0) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return RunSubcommand(parsed.args);
}
