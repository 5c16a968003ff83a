// Whether the floating-point environment is the one portableSin, portableCos and portableAtan2
// need for their exact results: rounding to nearest (ties to even), and subnormal numbers kept,
// neither flushed to zero as results nor read as zero as operands. A program linked with
// -ffast-math (or -Ofast) flushes them for the whole process; so does any code that sets the
// processor's flush-to-zero or denormals-are-zero mode.
#pragma once

bool portableMathEnvironmentHolds();
