// A frame's canvas calls, given as their trace lines, in the compact form the drive report
// stores them in: a JSON array of operation codes and numbers, with each DrawLine as the
// difference from the DrawLine before it (a thick line is nine nearly equal lines), and texts
// as JSON strings. The report page turns it back into the very same trace lines:
//   0 r g b a          SetColor r g b a
//   1 x y              SetPosition x y
//   2 dx1 dy1 dx2 dy2  DrawLine, each end relative to the previous DrawLine's (0 0 0 0 at first)
//   3 w h              FillBox w h
//   4 "text"           DrawString "text"
//   5 "text" "xs ys"   DrawString "text" xs ys (the scales as the trace prints them)
//   6 "line"           any other line, kept whole
//   7 dx1 dy1 dx2 dy2  nine DrawLines: the line given as a difference, as for 2, shifted by
//                      -1, 0, +1 in x and, for each, by -1, 0, +1 in y (a line three pixels
//                      wide, as the turn graph draws it); the next difference is from that line
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Appends the encoded array of lines to out.
void encodeFrame(const std::vector<std::string>& lines, std::string& out);

// Appends text as a JSON string, with '<' escaped so that it can stand inside a <script>.
void appendJsonString(std::string_view text, std::string& out);

}  // namespace sim
