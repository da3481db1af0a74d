// Client configuration: where "talverin.ini" is, every setting the client reads
// from it, and the tables of [RemotePrograms]: which server each listed program
// runs on. Owns the settings, the StringArea, the RemoteProgramTable and the
// ServerTable. Calls the platform's profile functions (win32/profile.h), the
// error log, and the connection and scrambling modules to hand them their
// settings.
//
// Where the file is looked for (first hit wins; a name found is kept):
//   1. the current directory, then "talverin.ini";
//   2. the Windows directory, then "talverin.ini". On Linux the Windows
//      directory is the directory named by the environment variable WINDIR (the
//      variable the platform itself sets to that directory), else /etc.
// No file: the name is empty, every key takes its default, ClientInit fails,
// and the next call looks again.
//
// [RemotePrograms] lines are "program=server[,ignored]". The program name is
// all the text before the first '=', blanks included, upper-cased and given the
// DefaultExtension when it has none; the server is the text after '=' without
// leading blanks and control characters, up to the first ','. A line end (LF,
// and CR before it) belongs to neither. Lines starting ';' and empty names are
// skipped; a server "127.0.0.1" leaves the program unlisted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talv {

// Every setting, with its default. Booleans are TRUE only when the value is
// exactly "TRUE" in any case (a default of TRUE stands when the key is missing).
struct ClientSettings {
    // [ServerConfig]
    int port = 5000;
    int tcpIp = 1;
    std::string logFileName;
    // [ClientConfig]
    int serverCountMax = 0;
    bool stopOnError = true;
    bool retryOnConnect = false;
    bool dataCompression = false;
    bool deltaCompression = false;
    bool persistentDelta = false;
    std::string dataLog;
    bool useCallRun = false;
    std::string callRunPrgPath;
    bool autoDisconnect = false;
    int timeOut = 0;
    bool messageOnError = true;
    std::string defaultServer;
    std::string defaultExtension;
    bool logDetail = false;
    bool logTotal = false;
    int logTotalInterval = 1000;
    bool useKeepAlive = false;
    // 32 hex digits; what is not a valid mask leaves the built-in default.
    std::string scrambleMask;
    // [AutoVersionControl]
    bool avcSource = false;
    bool avcDestination = false;
    bool showDownloadMessage = false;
    std::string downloadMessageTitle = "Updating Files";
    std::string downloadMessageText;
    // [ManualVersionControl]
    std::string defaultDir;
};

// The full name of "talverin.ini", or "" when there is none.
std::string GetIniFileName();

// Reads the settings and builds the tables; 1 once it has succeeded, else 0
// (and the next call tries again).
int ClientInit();

// The lines of one section of "talverin.ini" read as text, as the file holds
// them without their line ends: the lines after the first one whose upper-cased
// text begins with upperHeader, up to the end or a line beginning '['. 0 when
// the file cannot be read.
int ReadIniSectionLines(std::string_view upperHeader, std::vector<std::string>& lines);

// One text setting read from "talverin.ini" now (at most room characters).
std::string ReadIniText(const char* section, const char* key, const char* def, size_t room);

// The settings as read by the last ClientInit (defaults before it).
const ClientSettings& GetClientSettings();

// The server of a program: its listed server, else DefaultServer.
int GetServerName(std::string_view programName, std::string& serverName);
// ServerTable index of a server, or -1; the name is upper-cased in place.
int GetServerSub(std::string& serverName);
int AddRemoteProgram(std::string_view programName, std::string_view serverName);
int ChangePrgServer(std::string_view programName, std::string_view serverName);
int ResizeStringArea();
int GetServerCount();
// Upper-cased name of ServerTable entry index ("" when there is none).
std::string GetServerTableName(int index);
int GetServerCountMax();
const std::string& GetDefaultExtension();

// Forgets settings, tables and the file name, as at process start.
void ForgetClientConfig();

}  // namespace talv
