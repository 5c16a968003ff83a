// Running a program through the system's shell from a test, and what differs between systems
// for it: exit statuses, the null device, paths on a command line. One file per platform.
#pragma once

#include <filesystem>
#include <string>

namespace test {

// Runs the command line through the shell; the program's exit status, or -1 when it did not
// exit normally (a signal, or no shell).
int runCommand(const std::string& command);

// The file that reads as empty and swallows what is written to it, for redirections.
const char* nullDevice();

// The path as the shell and the programs it starts take it on a command line: absolute, in the
// system's own form.
std::string commandPath(const std::filesystem::path& path);

// The command run with one more variable in its environment.
std::string withEnvironment(const std::string& name, const std::string& value,
                            const std::string& command);

// The variable that names the folder of a user's settings (under which velkor-sim keeps its own).
const char* userSettingsVariable();

// This process's id, to keep scratch files of tests that run at once apart.
std::string processId();

// The id of a process that has ended (a child started and waited for), for the cleanup of what
// runs that are gone left behind; empty when no child could be started.
std::string endedProcessId();

}  // namespace test
