/*
 * Finds the ini file, loads its settings through key tables, and keeps two linked tables that
 * answer which server a program runs on. ClientInit drives the load: it reads the settings, hands
 * some to other modules, then turns each program line into table entries through AddRemoteProgram.
 * Both tables hold offsets into one shared character area, so names must be stored there before an
 * entry can refer to them. Lookups scan linearly and compare exactly, which is why names are
 * upper-cased on the way in and again on each query. All state is process-wide and no function
 * here takes a lock.
 */
#include "client/client_config.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "client/client_log.h"
#include "client/client_text.h"
#include "client/connection.h"
#include "client/scramble.h"
#include "client/socket_io.h"
#include "win32/profile.h"

namespace talv {
namespace {

constexpr char kIniName[] = "talverin.ini";
constexpr size_t kStringAreaFirst = 1000;
// Growth is by a fixed step, so capacities run 1000, 6000, 11000 and so on.
constexpr size_t kStringAreaStep = 5000;
constexpr size_t kMaxRemotePrograms = 1000;

// What ClientInit read, and from which file.
struct Configuration {
    std::string iniFileName;  // as found; "" is looked for again
    ClientSettings settings;
    bool read = false;  // ClientInit has succeeded
};
Configuration configuration;

// The names of both tables, zero-ended, one after the other. Entries refer to
// names by offset, so growing the area moves nothing that points into it.
struct StringArea {
    // Growing may move the bytes, so a pointer from NameAt is good only until the next MakeRoom or
    // ResizeStringArea; an offset stays good.
    std::vector<char> bytes;  // size() is the capacity
    // Also the offset at which the next name will be stored; it grows by the name's length plus
    // one for the zero.
    size_t used = 0;
};
StringArea stringArea;

struct RemoteProgram {
    size_t nameOffset;
    // Index into serverTable, so programs on one server share a single stored name.
    int serverIndex;
};
using RemoteProgramTable = std::vector<RemoteProgram>;
RemoteProgramTable remoteProgramTable;

// Offsets of the distinct server names; a server's index is its position.
using ServerTable = std::vector<size_t>;
ServerTable serverTable;

// Drops the names and both tables together, since offsets left behind would point into an emptied
// area.
void ClearTables() {
    stringArea = StringArea{};
    remoteProgramTable.clear();
    serverTable.clear();
}

const char* NameAt(size_t offset) { return stringArea.bytes.data() + offset; }

// Needs room made beforehand with MakeRoom; it checks no bounds itself. With used at 0, "ABC"
// fills bytes 0 to 2, the zero goes to byte 3, used becomes 4 and the result is 0.
size_t StoreName(std::string_view name) {
    StringArea& a = stringArea;
    size_t at = a.used;
    std::copy(name.begin(), name.end(), a.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    a.bytes[at + name.size()] = 0;
    a.used += name.size() + 1;
    return at;
}

// Grows the StringArea until `more` bytes fit behind what it holds.
bool MakeRoom(size_t more) {
    // A loop, because one step may not cover a long request. With 990 of 1000 bytes used and 20
    // wanted, 1010 does not fit, so one step brings the capacity to 6000.
    while (stringArea.bytes.size() < stringArea.used + more)
        if (!ResizeStringArea()) return false;
    return true;
}

// The name must already be upper-cased. AddRemoteProgram and ChangePrgServer ask here before
// storing, which keeps the server names distinct.
int FindServer(std::string_view upperName) {
    for (size_t i = 0; i < serverTable.size(); ++i)
        if (upperName == NameAt(serverTable[i])) return static_cast<int>(i);
    return -1;
}

// The first match wins, so when a program is listed twice the earlier line decides its server.
int FindProgram(std::string_view upperName) {
    for (size_t i = 0; i < remoteProgramTable.size(); ++i)
        if (upperName == NameAt(remoteProgramTable[i].nameOffset)) return static_cast<int>(i);
    return -1;
}

bool Readable(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::string InDirectory(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + kIniName;
}

std::string WindowsDirectory() {
    const char* dir = std::getenv("WINDIR");
    // A WINDIR that is set but empty counts as unset.
    return dir && *dir ? dir : "/etc";
}

// ---- Settings ------------------------------------------------------------

struct IntKey {
    const char* section;
    const char* key;
    int def;
    // A pointer to member, so that one loop in ReadSettings can fill any field of this type; a new
    // setting needs a row here and a field in ClientSettings.
    int ClientSettings::*field;
};
struct BoolKey {
    const char* section;
    const char* key;
    bool def;
    bool ClientSettings::*field;
};
struct TextKey {
    const char* section;
    const char* key;
    const char* def;
    size_t room;  // characters kept
    std::string ClientSettings::*field;
};

// The defaults in these tables repeat the initializers of ClientSettings, which callers see before
// ClientInit; change both together.
constexpr IntKey kIntKeys[] = {
    {"ServerConfig", "Port", 5000, &ClientSettings::port},
    {"ServerConfig", "TCP/IP", 1, &ClientSettings::tcpIp},
    {"ClientConfig", "ServerCountMax", 0, &ClientSettings::serverCountMax},
    {"ClientConfig", "TimeOut", 0, &ClientSettings::timeOut},
    {"ClientConfig", "LogTotalInterval", 1000, &ClientSettings::logTotalInterval},
};

constexpr BoolKey kBoolKeys[] = {
    {"ClientConfig", "StopOnError", true, &ClientSettings::stopOnError},
    {"ClientConfig", "RetryOnConnect", false, &ClientSettings::retryOnConnect},
    {"ClientConfig", "DataCompression", false, &ClientSettings::dataCompression},
    {"ClientConfig", "DeltaCompression", false, &ClientSettings::deltaCompression},
    {"ClientConfig", "PersistentDelta", false, &ClientSettings::persistentDelta},
    {"ClientConfig", "UseCallRun", false, &ClientSettings::useCallRun},
    {"ClientConfig", "AutoDisconnect", false, &ClientSettings::autoDisconnect},
    {"ClientConfig", "MessageOnError", true, &ClientSettings::messageOnError},
    {"ClientConfig", "LogDetail", false, &ClientSettings::logDetail},
    {"ClientConfig", "LogTotal", false, &ClientSettings::logTotal},
    {"ClientConfig", "UseKeepAlive", false, &ClientSettings::useKeepAlive},
    {"AutoVersionControl", "Source", false, &ClientSettings::avcSource},
    {"AutoVersionControl", "Destination", false, &ClientSettings::avcDestination},
    {"AutoVersionControl", "ShowDownloadMessage", false, &ClientSettings::showDownloadMessage},
};

constexpr TextKey kTextKeys[] = {
    {"ServerConfig", "LogFileName", "", 254, &ClientSettings::logFileName},
    {"ClientConfig", "DataLog", "", 69, &ClientSettings::dataLog},
    {"ClientConfig", "CallRunPrgPath", "", 69, &ClientSettings::callRunPrgPath},
    {"ClientConfig", "DefaultServer", "", 249, &ClientSettings::defaultServer},
    {"ClientConfig", "DefaultExtension", "", 9, &ClientSettings::defaultExtension},
    {"ClientConfig", "ScrambleMask", "", 32, &ClientSettings::scrambleMask},
    {"AutoVersionControl", "DownloadMessageTitle", "Updating Files", 249, &ClientSettings::downloadMessageTitle},
    {"AutoVersionControl", "DownloadMessageText", "", 249, &ClientSettings::downloadMessageText},
    {"ManualVersionControl", "DefaultDir", "", 249, &ClientSettings::defaultDir},
};

std::string ReadText(const char* section, const char* key, const char* def, size_t room,
                     const std::string& file) {
    // One byte more than room for the closing zero; a longer value is cut to room characters.
    std::vector<char> buffer(room + 1);
    GetPrivateProfileStringA(section, key, def, buffer.data(), static_cast<uint32_t>(buffer.size()),
                             file.c_str());
    return buffer.data();
}

ClientSettings ReadSettings(const std::string& file) {
    ClientSettings s;
    for (const IntKey& k : kIntKeys)
        s.*k.field = static_cast<int>(GetPrivateProfileIntA(k.section, k.key, k.def, file.c_str()));
    for (const BoolKey& k : kBoolKeys)
        s.*k.field = UpperCased(ReadText(k.section, k.key, k.def ? "TRUE" : "FALSE", 5, file)) == "TRUE";
    for (const TextKey& k : kTextKeys) s.*k.field = ReadText(k.section, k.key, k.def, k.room, file);
    // Lets the file say "exe" or ".exe" alike, as AddProgramLine appends the extension directly to
    // the name. The dot comes on top of the 9 characters kept.
    if (!s.defaultExtension.empty() && s.defaultExtension[0] != '.') s.defaultExtension.insert(0, ".");
    return s;
}

// Hands the settings that other modules hold process-wide to them.
void ApplySettings(const ClientSettings& s) {
    SetServerPort(s.port);
    SetReceiveTimeOut(s.timeOut);
    SetConnectOptions(s.retryOnConnect, s.useKeepAlive);
    SetScrambleMaskText(s.scrambleMask);
}

// ---- [RemotePrograms] ----------------------------------------------------

// The lines of a text file, without their LF (and a CR before it).
bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its LF. A file that does end in LF yields no extra empty line,
        // because pos then equals the text size.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return true;
}

// The lines of the section: after its header up to the end or a line starting '['.
std::vector<std::string> SectionLines(const std::vector<std::string>& lines, std::string_view header) {
    std::vector<std::string> section;
    size_t i = 0;
    while (i < lines.size() && UpperCased(lines[i]).rfind(header, 0) != 0) ++i;
    // The first step passes the header itself. Without a matching header i is already past the end
    // and the result is empty.
    for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) section.push_back(lines[i]);
    return section;
}

// 1 added or skipped, 0 failed (logged).
int AddProgramLine(const std::string& line) {
    size_t eq = line.find('=');
    // Without '=' eq is npos and the whole line is the program name, which then goes to the
    // default server.
    std::string program = line.substr(0, eq);
    if (program.empty() || program[0] == ';') return 1;
    std::string server;
    if (eq != std::string::npos) {
        size_t from = eq + 1;
        while (from < line.size() && static_cast<unsigned char>(line[from]) < '!') ++from;
        // For "prog= HOST,x" from is 6 and the comma is at 10, giving "HOST". Without a comma the
        // length is huge and substr stops at the line's end.
        server = line.substr(from, line.find(',', from) - from);
    }
    if (server.empty()) server = configuration.settings.defaultServer;
    if (server.empty()) {
        LogClientError("The following [RemoteProgram] entry does not specify a server:\r\n" + program +
                       "\r\nPlease add a server name or a DefaultServer entry in the [ClientConfig] section");
        return 0;
    }
    if (!ProgramNameHasExtension(program)) program += configuration.settings.defaultExtension;
    UpperCaseText(server);
    // Tested after the default was filled in, so a DefaultServer of this value leaves such a
    // program unlisted too.
    if (server == "127.0.0.1") return 1;
    return AddRemoteProgram(program, server);
}

}  // namespace

std::string GetIniFileName() {
    // Once found, the name holds even if the process changes its current directory later.
    if (!configuration.iniFileName.empty()) return configuration.iniFileName;
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size())) {
        std::string here = InDirectory(cwd.data());
        if (Readable(here)) return configuration.iniFileName = here;
    }
    std::string system = InDirectory(WindowsDirectory());
    if (Readable(system)) configuration.iniFileName = system;
    return configuration.iniFileName;
}

int ClientInit() {
    if (configuration.read) return 1;
    std::string file = GetIniFileName();
    // Must come before the program lines, since AddProgramLine uses the default server and
    // extension. The settings stay in place even if a later step fails.
    configuration.settings = ReadSettings(file);
    ApplySettings(configuration.settings);
    // An earlier failed attempt may have left some entries; without this a retry would add them
    // twice.
    ClearTables();
    try {
        stringArea.bytes.resize(kStringAreaFirst);
    } catch (const std::bad_alloc&) {
        LogClientError("Cannot allocate memory for string storage in ClientInit");
        return 0;
    }
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) {
        LogClientError("Cannot open the Talverin initialization file: " + file);
        return 0;
    }
    std::vector<std::string> programs = SectionLines(lines, "[REMOTEPROGRAMS]");
    // The limit is raised to at least the number of section lines, comments and blanks included,
    // so the listed servers always fit under it.
    if (configuration.settings.serverCountMax < static_cast<int>(programs.size()))
        configuration.settings.serverCountMax = static_cast<int>(programs.size());
    try {
        remoteProgramTable.reserve(programs.size());
        serverTable.reserve(programs.size());
    } catch (const std::bad_alloc&) {
        LogClientError("Cannot allocate memory for program names in ClientInit");
        return 0;
    }
    for (const std::string& line : programs)
        if (!AddProgramLine(line)) return 0;
    // Set only after the last line was accepted, so any failure makes the next call start over.
    configuration.read = true;
    return 1;
}

std::string ReadIniText(const char* section, const char* key, const char* def, size_t room) {
    return ReadText(section, key, def, room, GetIniFileName());
}

int ReadIniSectionLines(std::string_view upperHeader, std::vector<std::string>& lines) {
    std::vector<std::string> all;
    if (!ReadLines(GetIniFileName(), all)) return 0;
    lines = SectionLines(all, upperHeader);
    return 1;
}

// Refers to the live settings, so what a caller holds changes with the next ClientInit that reads,
// or with ForgetClientConfig.
const ClientSettings& GetClientSettings() { return configuration.settings; }

int GetServerName(std::string_view programName, std::string& serverName) {
    int i = FindProgram(UpperCased(programName));
    if (i >= 0) {
        // Copies the name out, as the area may move later. A listed server comes back in upper
        // case, a default one as written in the file.
        serverName = NameAt(serverTable[static_cast<size_t>(remoteProgramTable[static_cast<size_t>(i)].serverIndex)]);
        return 1;
    }
    if (!configuration.settings.defaultServer.empty()) {
        serverName = configuration.settings.defaultServer;
        return 1;
    }
    LogClientError(
        "The following program was not listed in the [RemotePrograms] section of TALVERIN.INI\r\n"
        "and no DefaultServer is specified in the [ClientConfig] section\n\r\t" +
        std::string(programName));
    return 0;
}

int GetServerSub(std::string& serverName) {
    UpperCaseText(serverName);
    return FindServer(serverName);
}

// Takes the name as given apart from its case: the default extension is added by AddProgramLine,
// not here.
int AddRemoteProgram(std::string_view programName, std::string_view serverName) {
    std::string program = UpperCased(programName);
    std::string server = UpperCased(serverName);
    if (remoteProgramTable.size() >= kMaxRemotePrograms) {
        LogClientError("Too many programs in the [RemotePrograms] section in AddRemoteProgram");
        return 0;
    }
    // Room for both names and their two zeros is made before anything is stored, so a failure
    // leaves the tables unchanged. "PAY.EXE" with "HOST1" asks for 7 + 5 + 2 = 14 bytes; if the
    // server is already known, only 8 are used.
    if (!MakeRoom(program.size() + server.size() + 2)) return 0;
    size_t nameOffset = StoreName(program);
    int index = FindServer(server);
    if (index < 0) {
        index = static_cast<int>(serverTable.size());
        serverTable.push_back(StoreName(server));
    }
    remoteProgramTable.push_back({nameOffset, index});
    return 1;
}

// Gives 0 for an unlisted program, and for a new server once serverCountMax is reached. Moving to
// a known server needs no space and is not limited.
int ChangePrgServer(std::string_view programName, std::string_view serverName) {
    int program = FindProgram(UpperCased(programName));
    if (program < 0) return 0;
    std::string server(serverName);
    int index = GetServerSub(server);
    if (index < 0) {
        if (static_cast<int>(serverTable.size()) >= configuration.settings.serverCountMax) return 0;
        if (!MakeRoom(server.size() + 2)) return 0;
        index = static_cast<int>(serverTable.size());
        serverTable.push_back(StoreName(server));
    }
    // Only the index changes; the former server keeps its entry even when no program uses it, so
    // other indexes stay valid.
    remoteProgramTable[static_cast<size_t>(program)].serverIndex = index;
    return 1;
}

int ResizeStringArea() {
    try {
        stringArea.bytes.resize(stringArea.bytes.size() + kStringAreaStep);
    } catch (const std::bad_alloc&) {
        LogClientError("Cannot allocate additional memory for string storage in ResizeStringArea");
        return 0;
    }
    return 1;
}

int GetServerCount() { return static_cast<int>(serverTable.size()); }

std::string GetServerTableName(int index) {
    if (index < 0 || index >= GetServerCount()) return "";
    return NameAt(serverTable[static_cast<size_t>(index)]);
}

int GetServerCountMax() { return configuration.settings.serverCountMax; }

const std::string& GetDefaultExtension() { return configuration.settings.defaultExtension; }

// Also clears the read mark, so the next ClientInit searches for the file and loads it again. It
// does not call the setters used by ApplySettings.
void ForgetClientConfig() {
    configuration = Configuration{};
    ClearTables();
}

}  // namespace talv
