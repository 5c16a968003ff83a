// A lock on the folder of a file, held while a program reads the file and writes it again, so
// that two runs updating one file at the same time take turns and neither loses what the other
// wrote. It is advisory (only writers that take it wait for it) and leaves nothing on disk. One
// implementation per platform.
#pragma once

#include <string>

namespace Velkor {

class FolderLock {
 public:
  // Waits for the lock of the folder that holds path. Taking it can fail (a folder that cannot
  // be opened): the lock then holds nothing, and the update goes on unguarded as before.
  explicit FolderLock(const std::string& path);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;  // the platform's handle of the lock, null when not held
};

}  // namespace Velkor
