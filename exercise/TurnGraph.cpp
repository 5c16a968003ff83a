// The turn graph overlay: every frame the last finished record is drawn as a path coloured by
// the inputs held, with a legend, the tick count and the length of each run of unchanged input.
#include "exercise/TurnGraph.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "exercise/ConsoleSettings.h"
#include "exercise/InputStyle.h"
#include "exercise/TurnExercise.h"
#include "host/SaturatingCast.h"

namespace {

constexpr int kLegendOffsetX = -200;
constexpr int kLegendOffsetY = 30;
constexpr int kLegendRowHeight = 20;
constexpr int kLegendBoxSize = 10;
constexpr int kLegendTextOffsetX = 15;
constexpr int kLegendTextOffsetY = -4;
constexpr int kCaptionOffsetX = -40;
constexpr int kCaptionOffsetY = 20;
constexpr int kRunLengthOffsetX = 20;
constexpr Color kWhite{255, 255, 255, 255};

Vector2 offset(Vector2 point, std::int64_t dx, std::int64_t dy) {
  return {clampToInt(point.x + dx), clampToInt(point.y + dy)};
}

void setColor(CanvasWrapper& canvas, Color color) {
  canvas.SetColor(color.red, color.green, color.blue, color.alpha);
}

// The colour and the legend label of every style code, made once.
struct StyleTables {
  std::array<Color, kInputStyleCodes> colors;
  std::array<std::string, kInputStyleCodes> labels;
};
const StyleTables& styleTables() {
  static const StyleTables tables = [] {
    StyleTables made;
    for (std::size_t code = 0; code < kInputStyleCodes; ++code) {
      const GatedFlags flags = styleFlags(static_cast<std::int32_t>(code));
      made.colors[code] = styleColor(flags.boost, flags.powerslide, flags.steer);
      made.labels[code] = legendLabel(flags.boost, flags.powerslide, flags.steer);
    }
    return made;
  }();
  return tables;
}

Color colorOf(const TurnSnapshot& snapshot, StyleGates gates) {
  return styleTables().colors[static_cast<std::size_t>(inputStyle(gatedFlags(snapshot, gates)))];
}

// "Total # ticks: N", in a buffer kept between frames so that drawing it allocates nothing.
const std::string& caption(std::size_t points) {
  static std::string text;
  text.assign("Total # ticks: ");
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, points);
  text.append(digits, error == std::errc() ? end : digits);
  return text;
}

}  // namespace

Color styleColor(bool boost, bool powerslide, bool steer) {
  if (boost && powerslide && steer) return {0, 0, 0, 255};
  if (!boost && !powerslide && !steer) return kWhite;
  return {static_cast<std::uint8_t>(boost ? 255 : 0),
          static_cast<std::uint8_t>(powerslide ? 255 : 0),
          static_cast<std::uint8_t>(steer ? 255 : 0), 255};
}

std::string legendLabel(bool boost, bool powerslide, bool steer) {
  std::string label;
  if (boost) label += "boost + ";
  if (powerslide) label += "powerslide + ";
  if (steer) label += "steer";
  if (label.empty()) return "nothing";
  if (label.ends_with("+ ")) label.resize(label.size() - 2);
  return label;
}

void drawThickLine(CanvasWrapper canvas, Vector2 from, Vector2 to) {
  // The three shifted coordinates of each end, clamped once here rather than once per line.
  const auto shifted = [](std::int32_t v) -> std::array<std::int32_t, 3> {
    return {clampToInt(std::int64_t{v} - 1), v, clampToInt(std::int64_t{v} + 1)};
  };
  const auto fromX = shifted(from.x), fromY = shifted(from.y);
  const auto toX = shifted(to.x), toY = shifted(to.y);
  for (std::size_t dx = 0; dx < 3; ++dx) {
    for (std::size_t dy = 0; dy < 3; ++dy) {
      canvas.DrawLine({fromX[dx], fromY[dy]}, {toX[dx], toY[dy]});
    }
  }
}

void drawLegendEntry(CanvasWrapper canvas, Vector2 position, Color color,
                     const std::string& label) {
  setColor(canvas, color);
  canvas.SetPosition(position);
  canvas.FillBox({kLegendBoxSize, kLegendBoxSize});
  canvas.SetPosition(offset(position, kLegendTextOffsetX, kLegendTextOffsetY));
  canvas.DrawString(label, 1.0f, 1.0f);
}

void drawLegend(CanvasWrapper canvas, Vector2 topLeft, bool boost, bool powerslide, bool steer) {
  // The enabled flags, most significant digit of the row counter first.
  std::array<int, 3> enabled{};
  int count = 0;
  if (boost) enabled[count++] = 0;
  if (powerslide) enabled[count++] = 1;
  if (steer) enabled[count++] = 2;
  if (count == 0) return;
  for (int row = 0; row < (1 << count); ++row) {
    std::array<bool, 3> on{};
    for (int digit = 0; digit < count; ++digit) {
      on[static_cast<std::size_t>(enabled[static_cast<std::size_t>(digit)])] =
          (row >> (count - 1 - digit)) & 1;
    }
    const auto code = static_cast<std::size_t>(inputStyle({on[0], on[1], on[2]}));
    drawLegendEntry(canvas, offset(topLeft, 0, std::int64_t{kLegendRowHeight} * row),
                    styleTables().colors[code], styleTables().labels[code]);
  }
}

void TurnExercise::render(CanvasWrapper canvas) {
  CVarManagerWrapper& settings = *cvarManager;
  if (!readBoolSetting(settings, setting::kGraphEnabled)) return;
  const TurnRecord& record = records[currentRecord == 0 ? 1 : 0];
  if (record.snapshots.empty()) return;
  GraphSettings graph;
  graph.x = readIntSetting(settings, setting::kGraphX);
  graph.y = readIntSetting(settings, setting::kGraphY);
  graph.scale = readIntSetting(settings, setting::kGraphScale);
  graph.gates = readStyleGates(settings);
  drawTurnGraph(canvas, record, graph);
}

void drawTurnGraph(CanvasWrapper canvas, const TurnRecord& record, const GraphSettings& settings) {
  const std::int64_t x = settings.x;
  const std::int64_t y = settings.y;
  const std::int64_t scale = settings.scale;
  const StyleGates gates = settings.gates;
  const Vector2 origin{clampToInt(record.extendsLeft ? x + scale : x), clampToInt(y + scale)};
  const std::int64_t span =
      std::max(std::int64_t{record.maxX} - record.minX, std::int64_t{record.maxY} - record.minY);
  // With both spans 0 the factor would be infinite or NaN: the path and the run lengths are
  // left out, the legend and the caption are still drawn.
  const bool drawPath = span > 0;
  const float factor = drawPath ? static_cast<float>(scale) / static_cast<float>(span) : 0.0f;

  const auto screenPoint = [&](Vector2 point) {
    return offset(origin, saturatingToInt(static_cast<float>(point.x) * factor),
                  saturatingToInt(static_cast<float>(point.y) * factor));
  };

  drawLegend(canvas, {clampToInt(x + kLegendOffsetX), clampToInt(y + kLegendOffsetY)}, gates.boost,
             gates.powerslide, gates.steer);

  const std::size_t points = record.path.size();
  if (drawPath) {
    // The colours looked up in a copy made once per frame: the loop reads no shared table.
    const std::array<Color, kInputStyleCodes> palette = styleTables().colors;
    Vector2 previous = origin;
    const std::size_t segmentsEnd = std::min(points, record.snapshots.size());
    for (std::size_t i = 1; i < segmentsEnd; ++i) {
      const Vector2 point = screenPoint(record.path[i]);
      const auto code = inputStyle(gatedFlags(record.snapshots[i], gates));
      setColor(canvas, palette[static_cast<std::size_t>(code)]);
      drawThickLine(canvas, previous, point);
      previous = point;
    }
  }

  canvas.SetPosition(
      {clampToInt(x + scale / 2 + kCaptionOffsetX), clampToInt(y + scale + kCaptionOffsetY)});
  setColor(canvas, kWhite);
  canvas.DrawString(caption(points));

  if (!drawPath) return;
  const auto& runs = record.styleChanges;
  for (std::size_t j = 0; j < runs.size(); ++j) {
    const std::int64_t start = runs[j].index;
    const std::int64_t end =
        j + 1 < runs.size() ? runs[j + 1].index : static_cast<std::int64_t>(points);
    // Runs come from analysis and are always well formed; anything else is skipped, not read.
    if (start < 0 || end <= start || end > static_cast<std::int64_t>(points)) continue;
    const std::int64_t mid = (start + end) / 2;
    if (static_cast<std::size_t>(mid) >= record.snapshots.size()) continue;
    const auto at = static_cast<std::size_t>(mid);
    setColor(canvas, colorOf(record.snapshots[at], gates));
    const Vector2 q = screenPoint(record.path[at]);
    canvas.SetPosition(offset(q, record.extendsLeft ? kRunLengthOffsetX : -kRunLengthOffsetX, 0));
    canvas.DrawString(std::to_string(end - start), 1.0f, 1.0f);
  }
}
