// Whether a process of a given id has ended, for the cleanup of what ended runs left behind.
#pragma once

namespace Velkor {

// True only when no process of that id exists. A running process, and one the system does not
// let this user ask about, count as there: what they left is not ours to remove.
bool processGone(unsigned long pid);

}  // namespace Velkor
