// velmo-tool: the database and MIDI files from the command line, for people and scripts.
#include "tool_db_commands.h"
#include "tool_midi_commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string group = args.empty() ? "" : args.front();
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (group == "db") {
        return velmo::RunDbCommand(rest, std::cout, std::cerr);
    }
    if (group == "midi") {
        return velmo::RunMidiCommand(rest, std::cout, std::cerr);
    }
    std::cerr << "使い方: velmo-tool db check|dump|copy ... | velmo-tool midi info|render ...\n";
    return 2;
}
