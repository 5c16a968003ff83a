// Opening and checking plugin modules.
#include "inprocess_host/ModuleFile.h"

#include <filesystem>
#include <system_error>

#include "inprocess_host/ModuleError.h"

namespace Velkor {

// Opens a plugin module from a path, or takes a record already linked into the program, and lets
// either through only after check accepts its record. Each refusal is a ModuleError whose kind
// tells the step that failed. The finished ModuleFile keeps the library open, because the record
// lies inside it.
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
  // Only a regular file is handed to the system's loader: a folder, a device or a pipe is
  // refused here, before anything reads it.
  std::error_code error;
  // An empty path gives a status of unknown type, which does not count as existing. Like a missing
  // file, it passes the test below and gets its error from DynamicLibrary::open.
  const std::filesystem::file_status status =
      path.empty() ? std::filesystem::file_status() : std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw ModuleError(ModuleErrorKind::NotAModule,
                      "refused module " + path + ": not a regular file");
  }
  std::string reason;
  DynamicLibrary library = DynamicLibrary::open(path, reason);
  if (!library.isOpen()) {
    if (library.failure() == DynamicLibrary::Failure::NotALibrary) {
      throw ModuleError(ModuleErrorKind::NotAModule, "refused module " + path + ": " + reason);
    }
    throw ModuleError(ModuleErrorKind::CannotOpen, "cannot open module " + path + ": " + reason);
  }
  const auto* record = static_cast<const ExportRecord*>(library.symbol(kExportRecordSymbol));
  if (record == nullptr) {
    throw ModuleError(ModuleErrorKind::NoRecord,
                      "refused module " + path + ": no exported record \"exports\"");
  }
  // Reading a shorter symbol as the record would read past its end.
  if (const auto size = library.symbolSize(kExportRecordSymbol);
      size.has_value() && *size < sizeof(ExportRecord)) {
    // A 56-byte symbol, for example, is refused because the record takes 64. Where the platform
    // records no size, this test is skipped.
    throw ModuleError(ModuleErrorKind::ShortRecord,
                      "refused module " + path + ": exported record \"exports\" is " +
                          std::to_string(*size) + " bytes, expected " +
                          std::to_string(sizeof(ExportRecord)));
  }
  check(path, *record);  // on a throw, the library closes as it goes out of scope
  std::unique_ptr<ModuleFile> file(new ModuleFile(path, record));
  // Moving the library hands over its handle without closing it, so the record pointer taken above
  // stays valid.
  file->library_ = std::move(library);
  return file;
}

// Keeps the record's address, not a copy, so the record must outlive the file. If check throws,
// close is not called.
std::unique_ptr<ModuleFile> ModuleFile::linked(const ExportRecord& record, std::string name,
                                               std::function<void()> close) {
  check(name, record);
  // The name is moved only now, as check needs it for its messages.
  std::unique_ptr<ModuleFile> file(new ModuleFile(std::move(name), &record));
  file->close_ = std::move(close);
  return file;
}

ModuleFile::~ModuleFile() {
  // An opened file has no close_ and a linked one has an empty library_, so just one of these two
  // steps has work to do.
  library_.close();
  if (close_) close_();
}

}  // namespace Velkor
