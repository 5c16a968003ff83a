// The report page: the page template with the drive's data put in its place.
#include "sim/report/ReportPage.h"

#include <cstdio>
#include <string_view>

#include "sim/files/OutputFile.h"
#include "sim/report/FrameEncoding.h"
#include "sim/report/ReportTemplate.h"

namespace sim {
namespace {

// Replaces every '<' of text by its HTML reference: the title goes into the page as text.
std::string htmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

void replaceAll(std::string& text, std::string_view marker, const std::string& with) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + with.size())) {
    text.replace(at, marker.size(), with);
  }
}

}  // namespace

std::string reportPage(const DriveRecorder& drive, const std::string& title) {
  std::string page(reportTemplate());
  std::string data;
  data.reserve(1 << 20);
  drive.writeJson(data);
  replaceAll(page, "@TITLE@", htmlText(title));
  // The data last: nothing in it is searched for markers.
  const std::size_t at = page.find("@DATA@");
  if (at != std::string::npos) {
    page.replace(at, 6, data);
  }
  return page;
}

Velkor::Status writeReport(const std::string& path, const DriveRecorder& drive,
                           const std::string& title) {
  const std::string page = reportPage(drive, title);
  auto created = OutputFile::create(path);
  if (!created) return created.status();
  OutputFile& file = **created;
  if (std::fwrite(page.data(), 1, page.size(), file.stream()) != page.size()) {
    file.discard();
    return Velkor::fail(Velkor::ErrorKind::output, "cannot write " + path + ": write failed");
  }
  return file.commit();
}

}  // namespace sim
