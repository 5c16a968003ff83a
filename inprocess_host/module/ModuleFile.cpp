// Opening and checking plugin modules.
#include "inprocess_host/module/ModuleFile.h"

#include <filesystem>
#include <system_error>

namespace Velkor {

Status ModuleFile::check(const std::string& name, const ExportRecord& record) {
  if (record.apiVersion != kApiVersion) {
    return fail(Velkor::ErrorKind::module, "refused module " + name + ": API version " +
                                               std::to_string(record.apiVersion) + ", expected " +
                                               std::to_string(kApiVersion));
  }
  if (record.create == nullptr || record.destroy == nullptr) {
    return fail(Velkor::ErrorKind::module,
                "refused module " + name + ": exported record has no create or destroy function");
  }
  return {};
}

Result<std::unique_ptr<ModuleFile>> ModuleFile::open(const std::string& path) {
  // Only a regular file is handed to the system's loader: a folder, a device or a pipe is
  // refused here, before anything reads it.
  std::error_code error;
  const std::filesystem::file_status status =
      path.empty() ? std::filesystem::file_status() : std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return fail(Velkor::ErrorKind::module, "refused module " + path + ": not a regular file");
  }
  if (Status checked = DynamicLibrary::checkFile(path); !checked) {
    return fail(Velkor::ErrorKind::module, "refused module " + path + ": " + checked.message());
  }
  Result<DynamicLibrary> opened = DynamicLibrary::open(path);
  if (!opened)
    return fail(Velkor::ErrorKind::module, "cannot open module " + path + ": " + opened.message());
  DynamicLibrary library = std::move(opened).value();
  const auto* record = static_cast<const ExportRecord*>(library.symbol(kExportRecordSymbol));
  if (record == nullptr) {
    return fail(Velkor::ErrorKind::module,
                "refused module " + path + ": no exported record \"exports\"");
  }
  // Reading a shorter symbol as the record would read past its end.
  if (const auto size = library.symbolSize(kExportRecordSymbol);
      size.has_value() && *size < sizeof(ExportRecord)) {
    return fail(Velkor::ErrorKind::module, "refused module " + path +
                                               ": exported record \"exports\" is " +
                                               std::to_string(*size) + " bytes, expected " +
                                               std::to_string(sizeof(ExportRecord)));
  }
  // On a refusal the library closes as it goes out of scope.
  if (Status checked = check(path, *record); !checked) return checked;
  std::unique_ptr<ModuleFile> file(new ModuleFile(path, record));
  file->library_ = std::move(library);
  return file;
}

Result<std::unique_ptr<ModuleFile>> ModuleFile::linked(const ExportRecord& record, std::string name,
                                                       std::function<void()> close) {
  if (Status checked = check(name, record); !checked) return checked;
  std::unique_ptr<ModuleFile> file(new ModuleFile(std::move(name), &record));
  file->close_ = std::move(close);
  return file;
}

ModuleFile::~ModuleFile() {
  library_.close();
  if (close_) close_();
}

}  // namespace Velkor
