// Configuration: where "talverin.ini" is found, every key with its default, the
// program and server tables, TaskData, and the two logs with their exact lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/client_text.h"
#include "client/connection.h"
#include "client/scramble.h"
#include "client/socket_io.h"
#include "client/task_data.h"
#include "tests/client/client_test_support.h"

namespace {

using talv::ClientSettings;
using talv_test::ClientWorkDir;
using talv_test::ReadFileText;

// An ini file written into a temporary work directory is read by the client, and the results are
// compared as text, table entries or log lines. The order is fixed: make the directory, write the
// file, run ClientInit, then ask. Settings, tables and logs belong to the process and not to an
// object, so tests make a new ClientWorkDir before their first client call. Some failures are
// wanted: a missing file, an entry without a server or a full table must give 0 or null, and the
// tests then check what still works.
std::string Hex(const talv::ScrambleMask& m) {
    std::string s;
    // Two digits and the closing zero that snprintf writes.
    char b[3];
    for (uint8_t v : m) {
        std::snprintf(b, sizeof b, "%02x", v);
        s += b;
    }
    return s;
}

// Each setting as text, by its key name; a few pseudo-keys check that ClientInit
// handed the value on to the module that uses it.
std::string Setting(const std::string& key) {
    const ClientSettings& s = talv::GetClientSettings();
    auto b = [](bool v) { return std::string(v ? "TRUE" : "FALSE"); };
    auto i = [](int v) { return std::to_string(v); };
    // The table is rebuilt at each call, but only the chosen entry is run. The entries hold
    // references to locals, which is sound because they are called before Setting returns.
    const std::map<std::string, std::function<std::string()>> value = {
        {"Port", [&] { return i(s.port); }},
        {"TCP/IP", [&] { return i(s.tcpIp); }},
        {"LogFileName", [&] { return s.logFileName; }},
        {"ServerCountMax", [&] { return i(s.serverCountMax); }},
        {"StopOnError", [&] { return b(s.stopOnError); }},
        {"RetryOnConnect", [&] { return b(s.retryOnConnect); }},
        {"DataCompression", [&] { return b(s.dataCompression); }},
        {"DeltaCompression", [&] { return b(s.deltaCompression); }},
        {"PersistentDelta", [&] { return b(s.persistentDelta); }},
        {"DataLog", [&] { return s.dataLog; }},
        {"UseCallRun", [&] { return b(s.useCallRun); }},
        {"CallRunPrgPath", [&] { return s.callRunPrgPath; }},
        {"AutoDisconnect", [&] { return b(s.autoDisconnect); }},
        {"TimeOut", [&] { return i(s.timeOut); }},
        {"MessageOnError", [&] { return b(s.messageOnError); }},
        {"DefaultServer", [&] { return s.defaultServer; }},
        {"DefaultExtension", [&] { return s.defaultExtension; }},
        {"LogDetail", [&] { return b(s.logDetail); }},
        {"LogTotal", [&] { return b(s.logTotal); }},
        {"LogTotalInterval", [&] { return i(s.logTotalInterval); }},
        {"UseKeepAlive", [&] { return b(s.useKeepAlive); }},
        {"Source", [&] { return b(s.avcSource); }},
        {"Destination", [&] { return b(s.avcDestination); }},
        {"ShowDownloadMessage", [&] { return b(s.showDownloadMessage); }},
        {"DownloadMessageTitle", [&] { return s.downloadMessageTitle; }},
        {"DownloadMessageText", [&] { return s.downloadMessageText; }},
        {"DefaultDir", [&] { return s.defaultDir; }},
        {"(port in use)", [&] { return i(talv::GetServerPort()); }},
        {"(receive time-out)", [&] { return i(talv::GetReceiveTimeOut()); }},
        {"(scramble mask)", [&] { return Hex(talv::GetScrambleMask()); }},
    };
    auto it = value.find(key);
    // A misspelt key gives a text that matches no expected value, so the case fails instead of
    // passing unnoticed.
    return it == value.end() ? "(unknown key)" : it->second();
}

// The expected value is a std::string and not a pointer, because some are built at run time, such
// as the 249 letters for DefaultServer.
struct KeyCase {
    const char* fixture;
    const char* key;
    std::string expected;
};

TEST(ClientConfigTest, EveryKeyWithItsDefaultAndItsValue) {
    // Expected in two situations: when the file has no keys at all, and for the odd values.
    const std::string builtInMask = "5a3c960fa5c369f01e874bd22db478e1";
    // Not every odd value falls back to its default: Port comes out as 0 and not 5000, TimeOut as
    // -3, while the scramble mask is the built-in one again.
    const KeyCase cases[] = {
        {"every_key.ini", "Port", "6001"},
        {"every_key.ini", "TCP/IP", "0"},
        {"every_key.ini", "LogFileName", "errors.log"},
        {"every_key.ini", "ServerCountMax", "7"},
        {"every_key.ini", "StopOnError", "FALSE"},
        {"every_key.ini", "RetryOnConnect", "TRUE"},
        {"every_key.ini", "DataCompression", "TRUE"},
        {"every_key.ini", "DeltaCompression", "TRUE"},
        {"every_key.ini", "PersistentDelta", "TRUE"},
        {"every_key.ini", "DataLog", "stats.log"},
        {"every_key.ini", "UseCallRun", "TRUE"},
        {"every_key.ini", "CallRunPrgPath", "/opt/callrun"},
        {"every_key.ini", "AutoDisconnect", "TRUE"},
        {"every_key.ini", "TimeOut", "12"},
        {"every_key.ini", "MessageOnError", "FALSE"},
        {"every_key.ini", "DefaultServer", "srv9"},
        {"every_key.ini", "DefaultExtension", ".int"},
        {"every_key.ini", "LogDetail", "TRUE"},
        {"every_key.ini", "LogTotal", "TRUE"},
        {"every_key.ini", "LogTotalInterval", "2"},
        {"every_key.ini", "UseKeepAlive", "TRUE"},
        {"every_key.ini", "Source", "TRUE"},
        {"every_key.ini", "Destination", "TRUE"},
        {"every_key.ini", "ShowDownloadMessage", "TRUE"},
        {"every_key.ini", "DownloadMessageTitle", "Fetching"},
        {"every_key.ini", "DownloadMessageText", "Please wait"},
        {"every_key.ini", "DefaultDir", "/srv/versions/"},
        {"every_key.ini", "(port in use)", "6001"},
        {"every_key.ini", "(receive time-out)", "12"},
        {"every_key.ini", "(scramble mask)", "00112233445566778899aabbccddeeff"},
        {"no_keys.ini", "Port", "5000"},
        {"no_keys.ini", "TCP/IP", "1"},
        {"no_keys.ini", "LogFileName", ""},
        {"no_keys.ini", "ServerCountMax", "0"},
        {"no_keys.ini", "StopOnError", "TRUE"},
        {"no_keys.ini", "RetryOnConnect", "FALSE"},
        {"no_keys.ini", "DataCompression", "FALSE"},
        {"no_keys.ini", "DeltaCompression", "FALSE"},
        {"no_keys.ini", "PersistentDelta", "FALSE"},
        {"no_keys.ini", "DataLog", ""},
        {"no_keys.ini", "UseCallRun", "FALSE"},
        {"no_keys.ini", "CallRunPrgPath", ""},
        {"no_keys.ini", "AutoDisconnect", "FALSE"},
        {"no_keys.ini", "TimeOut", "0"},
        {"no_keys.ini", "MessageOnError", "TRUE"},
        {"no_keys.ini", "DefaultServer", ""},
        {"no_keys.ini", "DefaultExtension", ""},
        {"no_keys.ini", "LogDetail", "FALSE"},
        {"no_keys.ini", "LogTotal", "FALSE"},
        {"no_keys.ini", "LogTotalInterval", "1000"},
        {"no_keys.ini", "UseKeepAlive", "FALSE"},
        {"no_keys.ini", "Source", "FALSE"},
        {"no_keys.ini", "Destination", "FALSE"},
        {"no_keys.ini", "ShowDownloadMessage", "FALSE"},
        {"no_keys.ini", "DownloadMessageTitle", "Updating Files"},
        {"no_keys.ini", "DownloadMessageText", ""},
        {"no_keys.ini", "DefaultDir", ""},
        {"no_keys.ini", "(port in use)", "5000"},
        {"no_keys.ini", "(receive time-out)", "0"},
        {"no_keys.ini", "(scramble mask)", builtInMask},
        // Case-insensitive names; booleans are exactly TRUE; texts cut to their room.
        {"odd_values.ini", "StopOnError", "FALSE"},
        {"odd_values.ini", "DataCompression", "TRUE"},
        {"odd_values.ini", "DeltaCompression", "FALSE"},
        {"odd_values.ini", "MessageOnError", "TRUE"},
        {"odd_values.ini", "DefaultExtension", ".cobolfil"},
        {"odd_values.ini", "DefaultServer", std::string(249, 'S')},
        {"odd_values.ini", "TimeOut", "-3"},
        {"odd_values.ini", "LogTotalInterval", "1000"},
        {"odd_values.ini", "ServerCountMax", "0"},
        {"odd_values.ini", "Port", "0"},
        {"odd_values.ini", "LogFileName", "null"},
        {"odd_values.ini", "(scramble mask)", builtInMask},
    };
    for (const KeyCase& c : cases) {
        // A new directory for each row, so that no row sees settings left by the one before, even
        // when both use the same fixture.
        ClientWorkDir dir;
        // The fixture is copied under the name the client looks for; CLIENT_FIXTURES has to be
        // defined by the build as a string.
        dir.WriteIni(ReadFileText(std::string(CLIENT_FIXTURES) + "/" + c.fixture));
        ASSERT_EQ(talv::ClientInit(), 1) << c.fixture;
        EXPECT_EQ(Setting(c.key), c.expected) << c.fixture << ": " << c.key;
    }
}

// Two files with different ports tell which one was read: 7001 in the Windows directory, 7002 in
// the current one.
TEST(ClientConfigTest, TheFileIsLookedForInTheCurrentThenTheWindowsDirectory) {
    ClientWorkDir dir;
    std::filesystem::create_directory(dir.File("windir"));
    // The variable belongs to the whole process, so it is removed at the end. The checks in this
    // test are EXPECTs, which do not leave early, so that line is reached even after a failure.
    setenv("WINDIR", dir.File("windir").c_str(), 1);
    EXPECT_EQ(talv::GetIniFileName(), "");  // none yet, and looked for again
    talv_test::WriteFileText(dir.File("windir/talverin.ini"), "[ServerConfig]\nPort=7001\n");
    EXPECT_EQ(talv::GetIniFileName(), dir.File("windir/talverin.ini"));
    // Drops what was found, so that the next search begins again at the current directory.
    talv::ForgetClientConfig();
    dir.WriteIni("[ServerConfig]\nPort=7002\n");
    EXPECT_EQ(talv::GetIniFileName(), dir.File("talverin.ini"));
    EXPECT_EQ(talv::ClientInit(), 1);
    EXPECT_EQ(talv::GetClientSettings().port, 7002);
    unsetenv("WINDIR");
}

TEST(ClientConfigTest, WithoutAFileEveryKeyTakesItsDefaultButInitFails) {
    ClientWorkDir dir;
    // This directory is never created, so the search fails in both places.
    setenv("WINDIR", dir.File("nowhere").c_str(), 1);
    std::string shown;
    // A lambda without captures cannot reach the local string but can use a static variable, so
    // the static points to the string.
    static std::string* sink;
    sink = &shown;
    talv::SetClientMessageBox([](std::string_view text, std::string_view title) {
        *sink += std::string(title) + "|" + std::string(text);
    });
    // Init answers 0, yet the settings are filled in: the port is 5000, as with an empty file.
    EXPECT_EQ(talv::ClientInit(), 0);
    EXPECT_EQ(talv::GetClientSettings().port, 5000);
    // Without an ini file there is no log file name either, so the message goes to the message
    // box. The text is appended to the string, so an exact match also shows that there was only
    // one message.
    EXPECT_EQ(shown, "Talverin Error - No Log File Named|Cannot open the Talverin initialization file: ");
    dir.WriteIni("[ServerConfig]\nPort=7003\n");
    EXPECT_EQ(talv::ClientInit(), 1);  // a failed init is run again
    EXPECT_EQ(talv::GetClientSettings().port, 7003);
    unsetenv("WINDIR");
}

struct ProgramCase {
    const char* call;      // the name as a caller looks it up
    const char* expected;  // its server, or "" when the lookup fails
};

// A listed name without an extension gets the default one, so PAYROLL is found as PAYROLL.INT,
// while payroll.gnt keeps its own and is a separate entry. Names match in any case and listed
// servers are stored in capitals, so SRV1 and srv1 are one server.
TEST(ClientConfigTest, RemoteProgramsMapProgramsToServers) {
    ClientWorkDir dir;
    // The file mixes both line endings and has its section name in small letters. Text after a
    // comma and blanks before a server name must be dropped.
    dir.WriteIni(
        "[ServerConfig]\nLogFileName=errors.log\n"
        "[ClientConfig]\nDefaultExtension=.int\nDefaultServer=fallback\n"
        "[remoteprograms]\r\n"
        "PAYROLL=SRV1,extra text\r\n"
        "payroll.gnt=srv1\r\n"
        "\r\n"
        "; COMMENTED=SRV3\r\n"
        "LEDGER=  \tsrv2\r\n"
        "PROG = SRV4\r\n"
        "LOOP=127.0.0.1\r\n"
        "NOSERVER=\r\n"
        "[Next]\r\n"
        "AFTER=SRV5\r\n");
    ASSERT_EQ(talv::ClientInit(), 1);
    const ProgramCase cases[] = {
        {"PAYROLL.INT", "SRV1"}, {"Payroll.gnt", "SRV1"}, {"ledger.int", "SRV2"},
        {"PROG.INT", "fallback"},   // the listed name is "PROG " with its blank
        {"PROG .INT", "SRV4"},      // ... extended as it was listed
        {"LOOP.INT", "fallback"},   // 127.0.0.1: not listed
        {"NOSERVER.INT", "FALLBACK"},
        {"AFTER.INT", "fallback"},  // the section ended before it
        {"; COMMENTED.INT", "fallback"},
    };
    // No lookup fails, because DefaultServer answers for unlisted programs. The spelling tells the
    // two ways apart: "fallback" is the setting as written, "FALLBACK" is the table entry that
    // NOSERVER took at load time.
    for (const ProgramCase& c : cases) {
        std::string server;
        EXPECT_EQ(talv::GetServerName(c.call, server), 1) << c.call;
        EXPECT_EQ(server, c.expected) << c.call;
    }
    // SRV1 once, then SRV2, SRV4 and the default that NOSERVER took.
    EXPECT_EQ(talv::GetServerCount(), 4);
    // Servers stand in order of first appearance, counted from 0.
    EXPECT_EQ(talv::GetServerTableName(0), "SRV1");
    EXPECT_EQ(talv::GetServerTableName(1), "SRV2");
    // The answer is the index, so 1 is the second server; the name is also changed in place to the
    // table's spelling.
    std::string name = "srv2";
    EXPECT_EQ(talv::GetServerSub(name), 1);
    EXPECT_EQ(name, "SRV2");
    // Eight lines after the header, blank and comment included.
    EXPECT_EQ(talv::GetServerCountMax(), 8);
}

// Init fails over the one bad entry, but the file has been read by then, so the message can go to
// the configured log.
TEST(ClientConfigTest, AnEntryWithoutServerOrDefaultFailsInitWithTheTwoLineMessage) {
    ClientWorkDir dir;
    dir.WriteIni("[ServerConfig]\nLogFileName=errors.log\n[RemotePrograms]\nPROG=\n");
    EXPECT_EQ(talv::ClientInit(), 0);
    EXPECT_EQ(dir.ErrorLog(),
              "The following [RemoteProgram] entry does not specify a server:\r\nPROG\r\n"
              "Please add a server name or a DefaultServer entry in the [ClientConfig] section\r\n");
    // Lookups still run after the failed init and add their own message to the same log.
    std::string server;
    EXPECT_EQ(talv::GetServerName("OTHER", server), 0);
    // The log already holds the message from init, so the comparison starts at the second one. If
    // that is missing, substr throws and the test fails.
    EXPECT_EQ(dir.ErrorLog().substr(dir.ErrorLog().find("The following program")),
              "The following program was not listed in the [RemotePrograms] section of TALVERIN.INI\r\n"
              "and no DefaultServer is specified in the [ClientConfig] section\n\r\tOTHER\r\n");
}

// The table starts with S1 and S2 and has room for three. Moving A to s2 adds nothing, new1 takes
// the last place and new2 is refused. S1 keeps its place though no program uses it any more.
TEST(ClientConfigTest, ChangingAProgramsServerStaysWithinServerCountMax) {
    ClientWorkDir dir;
    dir.WriteIni("[ClientConfig]\nServerCountMax=3\n[RemotePrograms]\nA=S1\nB=S2\n");
    ASSERT_EQ(talv::ClientInit(), 1);
    std::string server;
    EXPECT_EQ(talv::ChangePrgServer("a", "s2"), 1);
    talv::GetServerName("A", server);
    EXPECT_EQ(server, "S2");
    EXPECT_EQ(talv::ChangePrgServer("A", "new1"), 1);  // the third server fits
    talv::GetServerName("A", server);
    EXPECT_EQ(server, "NEW1");
    EXPECT_EQ(talv::ChangePrgServer("B", "new2"), 0);  // a fourth does not
    talv::GetServerName("B", server);
    // A refused change leaves the program with the server it had.
    EXPECT_EQ(server, "S2");
    // S1 is a known server, so it is the program that is refused: the call changes listed programs
    // and does not add new ones.
    EXPECT_EQ(talv::ChangePrgServer("UNLISTED", "S1"), 0);
}

// The 60 program names alone come to 9530 characters (10 of 158 and 50 of 159), which is meant to
// exceed the area's first size.
TEST(ClientConfigTest, TheStringAreaGrowsForLongNames) {
    ClientWorkDir dir;
    std::string ini = "[RemotePrograms]\n";
    for (int i = 0; i < 60; ++i)
        ini += "PROGRAM" + std::to_string(i) + std::string(150, 'P') + "=SERVER" + std::to_string(i % 7) +
               std::string(100, 'S') + "\n";
    dir.WriteIni(ini);
    ASSERT_EQ(talv::ClientInit(), 1);
    // Looked up only after everything is loaded, so an early entry still pointing into the area as
    // it was before it grew would show here. The small letters check the matching in any case as
    // well.
    for (int i = 0; i < 60; ++i) {
        std::string server;
        ASSERT_EQ(talv::GetServerName("program" + std::to_string(i) + std::string(150, 'p'), server), 1);
        EXPECT_EQ(server, "SERVER" + std::to_string(i % 7) + std::string(100, 'S')) << i;
    }
    // i % 7 gives seven different servers, each stored once for its eight or nine programs.
    EXPECT_EQ(talv::GetServerCount(), 7);
}

TEST(ClientConfigTest, TaskDataHasRoomEvenWithoutListedServers) {
    ClientWorkDir dir;
    dir.WriteIni("[ClientConfig]\nDefaultServer=S\n");
    ASSERT_EQ(talv::ClientInit(), 1);
    // With only a DefaultServer the server table is empty, but the process must still get its
    // record, with the client slot unconnected and no saved copies.
    talv::TaskData* td = talv::CurrentTaskData();
    ASSERT_NE(td, nullptr);
    EXPECT_FALSE(td->clientSlot.connected);
    EXPECT_EQ(td->clientSlot.socket, -1);
    for (const talv::SavedCopy& c : td->savedCopies) EXPECT_FALSE(c.present);
    EXPECT_EQ(talv::SetServerSocket(0, 5, 1, 7), 0);  // no ServerTable index 0
    // Set to values that mean no connection; the lookup must answer 0 for the same missing entry.
    int socket = -1;
    uint32_t flags = 0;
    EXPECT_EQ(talv::GetServerSocket(socket, 0, flags), 0);

    // The table holds 100 processes; the 101st gets no record.
    for (int pid = 1000000; pid < 1000099; ++pid) ASSERT_NE(talv::AddTaskData(pid), nullptr) << pid;
    // The process's own record takes one place and the loop 99 (1000000 to 1000098), which makes
    // 100.
    EXPECT_EQ(talv::AddTaskData(2000000), nullptr);
    // A full table still finds the records it holds.
    EXPECT_EQ(talv::FindTaskData(1000042) != nullptr, true);
    // Process number 0 stands for the calling process, so this is the record from the start of the
    // test.
    EXPECT_EQ(talv::FindTaskData(0), td);
}

// Two servers give the indexes 0 and 1. Only the second is connected, so a mix-up between entries
// would show.
TEST(ClientConfigTest, ServerEntriesRecordConnections) {
    ClientWorkDir dir;
    dir.WriteIni("[RemotePrograms]\nA=S1\nB=S2\n");
    ASSERT_EQ(talv::ClientInit(), 1);
    ASSERT_EQ(talv::SetServerSocket(1, 9, 1, 0x13), 1);
    int socket = -1;
    uint32_t flags = 0;
    // This entry exists but has no connection, and that gives 0 just as a missing entry does.
    EXPECT_EQ(talv::GetServerSocket(socket, 0, flags), 0);
    EXPECT_EQ(talv::GetServerSocket(socket, 1, flags), 1);
    EXPECT_EQ(socket, 9);
    // The flags come back exactly as they were stored.
    EXPECT_EQ(flags, 0x13u);
    // The first index past the table is refused.
    EXPECT_EQ(talv::SetServerSocket(2, 9, 1, 0), 0);
}

TEST(ClientConfigTest, ErrorLogLinesAndTheNullLog) {
    ClientWorkDir dir;
    dir.WriteIni("[ServerConfig]\nLogFileName=errors.log\n");
    // ClientInit has not been called: the log finds its file name from the ini by itself.
    talv::LogClientError("first");
    talv::LogClientError("second\nline");
    // Each message gets a carriage return and line feed at its end; a line feed inside it is left
    // alone.
    EXPECT_EQ(dir.ErrorLog(), "first\r\nsecond\nline\r\n");

    // Made while the first directory still exists; from here on the client works with the newer
    // one.
    ClientWorkDir quiet;
    quiet.WriteIni("[ServerConfig]\nLogFileName=NuLL\n");
    static int shown;
    // A static keeps its value when the test is repeated in one process, so it is cleared by hand.
    shown = 0;
    talv::SetClientMessageBox([](std::string_view, std::string_view) { ++shown; });
    talv::LogClientError("dropped");
    // The word null, in any mixture of cases, means no log at all: the message goes neither to a
    // file of that name nor to the message box.
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(std::filesystem::exists(quiet.File("NuLL")));
}

// Sending and returning are counted apart, and each reports after every second call. Sent: 1000 +
// 1000 bytes became 250 + 50, so 300 of 2000 remain, a saving of 85 percent. Returned: 400 stayed
// 400, a saving of 0.
TEST(ClientConfigTest, StatisticsLinesPerCallAndPerInterval) {
    ClientWorkDir dir;
    dir.WriteIni("[ClientConfig]\nDataLog=stats.log\nLogDetail=TRUE\nLogTotal=TRUE\nLogTotalInterval=2\n");
    ASSERT_EQ(talv::ClientInit(), 1);
    talv::LogSendStatistics("PAYROLL", 3, 1000, 250);
    talv::LogReceiveStatistics("PAYROLL", 3, 400, 400);
    talv::LogSendStatistics("PAYROLL", 1, 1000, 50);
    talv::LogReceiveStatistics("PAYROLL", 1, 0, 0);
    // Two calls without data must give 0 percent and not divide by zero. They also show that the
    // totals start again after each report: carried on, 2000 and 300 would still give 85.
    talv::LogSendStatistics("X", 0, 0, 0);
    talv::LogSendStatistics("X", 0, 0, 0);
    EXPECT_EQ(ReadFileText(dir.File("stats.log")),
              "Calling PAYROLL with 3 arguments, 1000 bytes compressed to 250 bytes\r\n"
              "    PAYROLL returned 3 arguments, 400 bytes compressed to 400 bytes\r\n"
              "Calling PAYROLL with 1 arguments, 1000 bytes compressed to 50 bytes\r\n"
              "Current sending compression percentage is 85\r\n"
              "    PAYROLL returned 1 arguments, 0 bytes compressed to 0 bytes\r\n"
              "Current return compression percentage is 0\r\n"
              "Calling X with 0 arguments, 0 bytes compressed to 0 bytes\r\n"
              "Calling X with 0 arguments, 0 bytes compressed to 0 bytes\r\n"
              "Current sending compression percentage is 0\r\n");
}

// An extension is one to three characters after the last dot, with a name before it. So A.B.C has
// one, INTX is too long, and PROG. and .INT each lack a part. In DIR.X/PROG the last dot belongs
// to the directory, and the six characters after it do not count as an extension.
TEST(ClientConfigTest, ProgramNameExtensions) {
    struct Case {
        const char* name;
        int expected;
    } cases[] = {{"PROG", 0}, {"PROG.I", 1}, {"PROG.INT", 1}, {"PROG.INTX", 0}, {".INT", 0},
                 {"A.B.C", 1}, {"PROG.", 0},  {"DIR.X/PROG", 0}};
    for (const Case& c : cases) EXPECT_EQ(talv::ProgramNameHasExtension(c.name), c.expected) << c.name;
}

}  // namespace
