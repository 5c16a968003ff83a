// The report page: the page template with the drive's data put in its place.
#include "sim/report/ReportPage.h"

#include <string_view>

#include "sim/files/MarkupText.h"
#include "sim/files/OutputFile.h"
#include "sim/report/Base64.h"
#include "sim/report/Deflate.h"
#include "sim/report/ReportTemplate.h"

namespace sim {
namespace {

void replaceAll(std::string& text, std::string_view marker, const std::string& with) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + with.size())) {
    text.replace(at, marker.size(), with);
  }
}

// Appends data deflated, in Base64.
Velkor::Status appendDeflated(std::string_view data, DeflateBlocks blocks, std::string& out) {
  Velkor::Result<std::string> deflated = deflateRaw(data, blocks);
  if (!deflated) return deflated.status();
  appendBase64(*deflated, out);
  return {};
}

}  // namespace

Velkor::Result<std::string> reportPage(const DriveRecorder& drive, const std::string& title) {
  std::string page(reportTemplate());
  // The data goes in raw-deflated and in Base64, a tenth of its size or less: the browser
  // reads and parses that much less before the page's script starts. The drive but its ticks and
  // frames is one stream, its ticks (as bytes) another, both inflated at once; each distinct frame
  // is a stream of its own (deflated as it was recorded) on a line of its own, inflated when the
  // page first shows it.
  std::string json;
  json.reserve(1 << 20);
  drive.writeJson(json);
  std::string packed;
  if (Velkor::Status s = appendDeflated(json, DeflateBlocks::any, packed); !s) return s;
  std::string ticks;
  drive.writeTicks(ticks);
  std::string packedTicks;
  if (Velkor::Status s = appendDeflated(ticks, DeflateBlocks::any, packedTicks); !s) return s;
  // A frame that could not be deflated as it was recorded fails the page.
  if (!drive.status()) return drive.status();
  std::string frames;
  for (std::size_t i = 0; i < drive.distinctFrames(); ++i) {
    if (i > 0) frames.push_back('\n');
    appendBase64(drive.packedFrame(i), frames);
  }
  replaceAll(page, "@TITLE@", markupText(title));
  // The data last: nothing in it is searched for markers.
  replaceAll(page, "@DATA@", packed);
  replaceAll(page, "@TICKS@", packedTicks);
  replaceAll(page, "@FRAMES@", frames);
  return page;
}

Velkor::Status writeReport(const std::string& path, const DriveRecorder& drive,
                           const std::string& title) {
  const Velkor::Result<std::string> made = reportPage(drive, title);
  if (!made) return made.status().prefixed("cannot write " + path + ": ");
  return OutputFile::writeWhole(path, *made);
}

}  // namespace sim
