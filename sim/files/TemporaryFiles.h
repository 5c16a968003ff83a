// The new files being written beside their destinations, kept where a terminating signal can
// remove them: a killed run leaves no half-written file behind. One file per platform.
#pragma once

namespace sim {

// Notes a new file (or an empty folder, removed after the files) to remove if the program is
// killed; returns its slot, or -1 when every slot is taken (the file is then only removed by its
// owner).
int rememberTemporaryFile(const char* path);
// Forgets the file in the slot (done once it was renamed into place or removed); -1 is ignored.
void forgetTemporaryFile(int slot);
// From now on SIGINT, SIGTERM and SIGHUP remove every remembered file, then end the program as
// the signal would have (exit status 128 + the signal's number); a crash (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT) removes them too and goes on as it would have. On Windows, Ctrl+C,
// Ctrl+Break and closing the console remove them and end the program as Ctrl+C does, and a
// crash removes them and goes on as it would have.
void removeTemporaryFilesOnSignals();
// Removes every remembered file now and forgets them (for an exit handler: it only unlinks).
void removeTemporaryFiles();

}  // namespace sim
