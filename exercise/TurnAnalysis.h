// The analysis of a finished turn: its snapshots turned into a path seen from the car's
// starting position and heading, the path's bounds, its runs of unchanged input style and the
// side it ends on.
#pragma once

#include "exercise/InputStyle.h"
#include "exercise/TurnRecord.h"

// Fills path, bounds, styleChanges and extendsLeft of a record that has snapshots, appending to
// path and styleChanges and widening the bounds from their current values (a record is cleared
// before its turn is recorded). The gates decide which inputs split the runs.
void analyzeTurn(TurnRecord& record, StyleGates gates);
