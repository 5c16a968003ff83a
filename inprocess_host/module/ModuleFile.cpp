// Opening and checking plugin modules.
#include "inprocess_host/module/ModuleFile.h"

namespace Velkor {

// Turns a shared library or a record linked into the program into a ModuleFile whose record has
// passed the same check. Opening goes from library to symbol to size test to check, and the
// ModuleFile is built only once all have passed, so a failure at any step returns a message and no
// object. The object then keeps the library together with the record pointer that refers into it.
Status ModuleFile::check(const std::string& name, const ExportRecord& record) {
  // Tested before the function pointers, so a module wrong in both ways is refused for its
  // version.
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

Result<std::unique_ptr<ModuleFile>> ModuleFile::open(const std::string& path,
                                                     const DynamicLibrary::Accept& accept) {
  Result<DynamicLibrary> opened = DynamicLibrary::open(path, accept);
  // The error's kind picks only the wording here; either way the caller gets ErrorKind::module.
  if (!opened) {
    // A file that cannot be read or loaded at all, or one that is no module for this host.
    const char* what =
        opened.status().is(ErrorKind::input) ? "cannot open module " : "refused module ";
    return fail(Velkor::ErrorKind::module, what + path + ": " + opened.message());
  }
  DynamicLibrary library = std::move(opened).value();
  // Only the address is taken here; no field is read until the size test below, which is skipped
  // when the size is unknown.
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
  // Plain new, because std::make_unique cannot reach the private constructor.
  std::unique_ptr<ModuleFile> file(new ModuleFile(path, record));
  // Must come before the move below, which hands the library over.
  file->identity_ = library.identity();
  file->library_ = std::move(library);
  return file;
}

Result<std::unique_ptr<ModuleFile>> ModuleFile::linked(const ExportRecord& record, std::string name,
                                                       std::function<void()> close) {
  // On a refusal close is never called, so whatever it would free stays with the caller.
  if (Status checked = check(name, record); !checked) return checked;
  // Keeps the record's address, not a copy: the caller's record must outlive this object.
  std::unique_ptr<ModuleFile> file(new ModuleFile(std::move(name), &record));
  file->close_ = std::move(close);
  return file;
}

ModuleFile::~ModuleFile() {
  library_.close();
  // Empty for a module opened from a file, and calling an empty std::function would throw.
  if (close_) close_();
}

}  // namespace Velkor
