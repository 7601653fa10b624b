// orv_ts_declarations: writes the interface's TypeScript declarations of every command
// (ui/src/ipc/generated/commands.ts), or checks that the checked-in file is current.
//   orv_ts_declarations            print them
//   orv_ts_declarations --write F  write F when it differs
//   orv_ts_declarations --check F  exit 1 when F differs
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "dispatch/dispatcher.hpp"
#include "dispatch/ts_declarations.hpp"

namespace {

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string text = orv::dispatch::ts_declarations(orv::dispatch::command_table());
    if (argc == 1) {
        std::cout << text;
        return 0;
    }
    std::string_view mode = argv[1];
    if (argc != 3 || (mode != "--write" && mode != "--check")) {
        std::cerr << "usage: orv_ts_declarations [--write FILE | --check FILE]\n";
        return 2;
    }
    const char* path = argv[2];
    if (read_file(path) == text) return 0;
    if (mode == "--check") {
        std::cerr << path << " does not describe the command table as built: write it again with "
                  << "`cmake --build --preset default --target ts_declarations`, then fix what the interface's "
                  << "type check finds\n";
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
