// The first step of loading a plugin module: the module opened and its exported record
// checked, nothing of it run yet. Closing the module file (destroying this) closes the library.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/ExportRecord.h"
#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/support/Result.h"

namespace Velkor {

class ModuleFile {
 public:
  // Opens the module file at the path (relative to the current folder, never searched for)
  // and checks its record. Fails with a message saying why the module was refused:
  // "refused module PATH: ..." (not a module, or a record this host cannot use) or
  // "cannot open module PATH: ..." (missing, unreadable, or the system cannot load it).
  // accept, when given, sees the file's identity before anything of it is loaded, and may
  // refuse it (DynamicLibrary::open).
  static Result<std::unique_ptr<ModuleFile>> open(const std::string& path,
                                                  const DynamicLibrary::Accept& accept = {});
  // A module linked into the program itself, for hosts that run a plugin in-process (tests,
  // fuzzing, benchmarks): its record is checked the same way, and close stands in for closing
  // the library (it frees what the module keeps for its lifetime).
  static Result<std::unique_ptr<ModuleFile>> linked(const ExportRecord& record, std::string name,
                                                    std::function<void()> close);
  ~ModuleFile();
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;

  const ExportRecord& record() const { return *record_; }
  // The path it was opened from, or the name it was given; messages name the module by it.
  const std::string& name() const { return name_; }
  // The identity of the file it was opened from (empty for a linked module).
  const FileIdentity& identity() const { return identity_; }

 private:
  ModuleFile(std::string name, const ExportRecord* record)
      : name_(std::move(name)), record_(record) {}
  static Status check(const std::string& name, const ExportRecord& record);

  std::string name_;
  const ExportRecord* record_;
  DynamicLibrary library_;
  FileIdentity identity_;
  std::function<void()> close_;
};

}  // namespace Velkor
