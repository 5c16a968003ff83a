// Writing replay CSV rows from the table of tick columns; floats with nine significant digits,
// which read back to the same float.
#include "sim/script/ReplayRecorder.h"

#include "sim/script/TickColumns.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

// Streams tick rows into an OutputFile that close() either commits or discards. open() ends any
// earlier recording, then writes the header. recordTick() builds each row in row_ and passes it to
// write(), which keeps the first failure in failed_ until close() reports it.
Velkor::Status ReplayRecorder::open(const std::string& path) {
  if (Velkor::Status ended = close(); !ended) return ended;
  Velkor::Result<std::unique_ptr<OutputFile>> file = OutputFile::create(path);
  if (!file) return file.status();
  file_ = std::move(*file);
  path_ = path;
  rows_ = 0;
  failed_ = {};
  // A failed header write is not returned here; it surfaces at close().
  write(tickHeader() + "\n");
  return {};
}

Velkor::Status ReplayRecorder::close() {
  if (file_ == nullptr) return {};
  // Taking the file out of file_ first ends the recording whether the commit succeeds or fails.
  std::unique_ptr<OutputFile> file = std::move(file_);
  Velkor::Status failed = failed_;
  failed_ = {};
  if (!failed) {
    file->discard();
    return Velkor::fail(Velkor::ErrorKind::output,
                        "cannot write " + path_ + ": " + failed.message());
  }
  return file->commit();
}

void ReplayRecorder::discard() {
  if (file_ != nullptr) file_->discard();
  file_.reset();
  failed_ = {};
}

void ReplayRecorder::write(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), file_->stream()) != text.size() && failed_.ok())
    failed_ = Velkor::fail(Velkor::ErrorKind::output, std::strerror(errno));
}

void ReplayRecorder::recordTick(const Velkor::CarState& car) {
  if (file_ == nullptr) return;
  row_.clear();
  for (const TickColumn& column : tickColumns()) {
    if (!row_.empty()) row_.push_back(',');
    appendTickValue(row_, column, car);
  }
  row_.push_back('\n');
  write(row_);
  ++rows_;
}

}  // namespace sim
