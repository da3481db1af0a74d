// The program dm6cl32: its words joined into the command line the thin client
// reads, and the thin client's run.
#include <string>

#include "client/thin_client.h"
#include "win32/win32.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return talv::WinMain(GetModuleHandleA(nullptr), 0, commandLine.c_str(), SW_SHOWNORMAL);
}
