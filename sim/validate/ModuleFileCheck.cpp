// The module file and its export record, and that opening it runs nothing of it.
#include <cctype>
#include <string>

#include "inprocess_host/module/ModuleFile.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/ModuleSession.h"
#include "sim/validate/ProcessUsage.h"

namespace sim {
namespace {

// A name of the record: present, printable, of a sensible length.
std::string nameProblem(const char* what, const char* name) {
  // The name arrives as a plain pointer, so null has to be ruled out before a string is built from
  // it.
  if (name == nullptr) return std::string("its ") + what + " is missing";
  const std::string text(name);
  if (text.empty() || text.size() > 200) return std::string("its ") + what + " is empty or long";
  // Reading each char as unsigned keeps bytes from 0x80 up, such as those of UTF-8 letters, clear
  // of the c < 0x20 test; as signed values they would be negative and count as control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return std::string("its ") + what + " holds a control character";
  }
  return {};
}

}  // namespace

CheckOutcome checkModuleFile(const CheckContext& context) {
  checkStep("opening the module file");
  const ProcessUsage before = processUsage();
  // Nothing is loaded into this session until the file has been opened and closed on its own, so a
  // log line or registration found in its host before then counts against the opening.
  ModuleSession session(context.options.module);
  auto opened = Velkor::ModuleFile::open(context.options.module);
  if (!opened) return CheckOutcome::fail(opened.message());
  const Velkor::ExportRecord& record = (*opened)->record();
  for (const auto& [what, name] :
       {std::pair{"class name", record.className}, std::pair{"display name", record.displayName},
        std::pair{"version", record.version}}) {
    if (std::string problem = nameProblem(what, name); !problem.empty()) {
      return CheckOutcome::fail("the export record: " + problem);
    }
  }
  // The record is only a reference into the opened file, so what the pass message needs is copied
  // out before the file is let go.
  const std::int32_t apiVersion = record.apiVersion;
  const std::string version = record.version;
  // Measured while the file is still open, so a thread started by the opening is still there to be
  // counted.
  const ProcessUsage opening = processUsage();
  if (!session.log().empty() || !session.registered().empty()) {
    return CheckOutcome::fail("opening the file ran code of the module: it reached the host");
  }
  if (opening.threads > before.threads) {
    return CheckOutcome::fail("opening the file started " +
                              std::to_string(opening.threads - before.threads) +
                              " thread(s): code of the module ran before it was loaded");
  }
  // Lets go of this check's own opening, so that the load below opens the path afresh.
  opened->reset();
  checkStep("loading and unloading it once");
  if (Velkor::Status loaded = session.load(); !loaded) return CheckOutcome::fail(loaded.message());
  if (session.stopped()) return CheckOutcome::fail(session.stopReason());
  // Read while the module is loaded, since pluginName gives an empty string after the unload.
  const std::string name = session.pluginName();
  if (Velkor::Status unloaded = session.unload(); !unloaded) {
    return CheckOutcome::fail(unloaded.message());
  }
  return CheckOutcome::pass("interface version " + std::to_string(apiVersion) + ", " + name + " " +
                            version + ", opened without running anything");
}

}  // namespace sim
