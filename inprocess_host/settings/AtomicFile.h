// Replacing a file's contents in one step: a crash or a kill at any moment leaves either the
// old file or the new one, whole, never a mix or nothing. One implementation per platform.
#pragma once

#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace Velkor {

// Writes text to a new temporary file beside path, flushes it to disk, renames it over path
// and flushes the folder, so the rename itself survives a power cut. An existing file keeps
// its permissions; through a symbolic link, the file linked to is the one replaced. On failure
// (the message names the file and the reason) path is untouched and no temporary file is left.
// The temporary file is named PATH.tmpPID... after the writing process.
Status writeFileAtomically(const std::string& path, std::string_view text);

// Removes the temporary files beside path that writers which no longer exist left (a process
// killed before its rename); those of running processes stay.
void removeStaleTemporaryFiles(const std::string& path);

}  // namespace Velkor
