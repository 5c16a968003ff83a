// The temporary files the host library writes (the settings file's, before it is renamed into
// place; a module's private copy and its folder, until the copy is loaded), told to the host
// program while they exist, so that a program which removes its own temporary files when a
// signal, a crash or exit ends it removes these too. Without a hook nothing is told.
#pragma once

namespace Velkor {

struct TemporaryFileHook {
  // Notes a new file or folder (removed after the files); returns a slot to forget it by, or
  // -1. Called outside signal handlers.
  int (*remember)(const char* path) = nullptr;
  // Forgets the file of a slot (it was renamed or removed); -1 is to be ignored.
  void (*forget)(int slot) = nullptr;
};

// Sets the program's hook, once at its start (before any file is written).
void setTemporaryFileHook(TemporaryFileHook hook);

// For the library's writers: a new temporary file, and the slot to forget it by (-1: none).
int noteTemporaryFile(const char* path);
void forgetTemporaryFile(int slot);

}  // namespace Velkor
