// The drive report page: one self-contained HTML file (its style, script and data inline, no
// network) that shows a recorded drive: summary, field, timeline, scrubber, frame viewer and,
// with a profile that gives a caption, the frames that showed items finished.
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"
#include "sim/report/DriveRecorder.h"

namespace sim {

// The whole page for the drive; title names what was run. Fails (an output error) when its data
// cannot be compressed.
Velkor::Result<std::string> reportPage(const DriveRecorder& drive, const std::string& title);

// Writes the page to path through an OutputFile: the destination is replaced only when the
// page was written whole. Errors name the file (ErrorKind::output).
Velkor::Status writeReport(const std::string& path, const DriveRecorder& drive,
                           const std::string& title);

}  // namespace sim
