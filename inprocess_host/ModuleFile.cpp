// Opening and checking plugin modules.
#include "inprocess_host/ModuleFile.h"

#include "inprocess_host/ModuleError.h"

namespace Velkor {

void ModuleFile::check(const std::string& name, const ExportRecord& record) {
  if (record.apiVersion != kApiVersion) {
    throw ModuleError(ModuleErrorKind::WrongApiVersion,
                      "refused module " + name + ": API version " +
                          std::to_string(record.apiVersion) + ", expected " +
                          std::to_string(kApiVersion));
  }
  if (record.create == nullptr || record.destroy == nullptr) {
    throw ModuleError(ModuleErrorKind::NoEntryPoints,
                      "refused module " + name +
                          ": exported record has no create or destroy "
                          "function");
  }
}

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path) {
  std::string reason;
  DynamicLibrary library = DynamicLibrary::open(path, reason);
  if (!library.isOpen()) {
    throw ModuleError(ModuleErrorKind::CannotOpen, "cannot open module " + path + ": " + reason);
  }
  const auto* record = static_cast<const ExportRecord*>(library.symbol(kExportRecordSymbol));
  if (record == nullptr) {
    throw ModuleError(ModuleErrorKind::NoRecord,
                      "refused module " + path + ": no exported record \"exports\"");
  }
  check(path, *record);  // on a throw, the library closes as it goes out of scope
  std::unique_ptr<ModuleFile> file(new ModuleFile(path, record));
  file->library_ = std::move(library);
  return file;
}

std::unique_ptr<ModuleFile> ModuleFile::linked(const ExportRecord& record, std::string name,
                                               std::function<void()> close) {
  check(name, record);
  std::unique_ptr<ModuleFile> file(new ModuleFile(std::move(name), &record));
  file->close_ = std::move(close);
  return file;
}

ModuleFile::~ModuleFile() {
  library_.close();
  if (close_) close_();
}

}  // namespace Velkor
