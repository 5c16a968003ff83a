// A frame's calls, taken as the typed calls the host recorded (FrameCalls), in the compact form
// the drive report stores them in: a JSON array of operation codes and numbers, each DrawLine as
// the difference from the DrawLine before it (lines drawn near each other differ by little), and
// texts as JSON strings. Nothing of any plugin's drawing is a special case: what repeats is left
// to the deflate that packs the array. The report page turns it back into the trace's lines:
//   0 r g b a          SetColor r g b a
//   1 x y              SetPosition x y
//   2 dx1 dy1 dx2 dy2  DrawLine, each end relative to the previous DrawLine's (0 0 0 0 at first)
//   3 w h              FillBox w h
//   4 "text"           DrawString "text"
//   5 "text" "xs ys"   DrawString "text" xs ys (the scales as the trace prints them)
//   6 "line"           a line kept whole: a Project call as the trace writes it, and the note
//                      "# more calls not kept" after the last call kept of a frame cut short
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "inprocess_host/canvas/FrameCalls.h"

namespace sim {

// Appends the encoded array of the frame's calls to out: its first maxCalls calls, and after
// them the note that the rest were not kept.
void encodeFrame(const Velkor::FrameCalls& frame, std::size_t maxCalls, std::string& out);

// Appends text as a JSON string, with '<' escaped so that it can stand inside a <script>.
void appendJsonString(std::string_view text, std::string& out);

}  // namespace sim
