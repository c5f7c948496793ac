/*
 * Draws the lines as an SVG grid with a row for each port and a column for each bit, every cell
 * shaded by its count of wrong runs against the highest count. Those counts and the findings by
 * kind arrive in two separate arrays, matched by line number. The cell's label and its sentence
 * both take the pin's name from PortPin, so they agree.
 */
#include "records/report/pin_map.h"

#include <algorithm>

#include "records/report/page_parts.h"
#include "records/report/svg_writer.h"

namespace station::records {

namespace {

// Eight lines on four ports make 32, the size of LineRuns; PinMap indexes by this product, so the
// two must change together.
constexpr int kLinesPerPort = 8;
constexpr int kPorts = 4;

std::string Classes(const char* first, const std::string& second) {
  std::string classes = first;
  classes += ' ';
  classes += second;
  return classes;
}

}  // namespace

std::string PortPin(int line) {
  std::string pin(1, static_cast<char>('A' + line / kLinesPerPort));
  pin += std::to_string(line % kLinesPerPort);
  return pin;
}

// The count of runs is passed in and not summed from the kinds, since one run can show several
// kinds of finding.
std::string LineSentence(int line, const LineFigures& figures, std::int64_t runs) {
  std::string text = "Line ";
  text += std::to_string(line);
  text += " (";
  text += PortPin(line);
  text += "): wrong in ";
  text += std::to_string(runs);
  text += runs == 1 ? " run; stuck high in " : " runs; stuck high in ";
  text += std::to_string(figures.stuckHigh);
  text += " runs, stuck low in ";
  text += std::to_string(figures.stuckLow);
  text += ", complex errors in ";
  text += std::to_string(figures.complex);
  text += ", held on the cable in ";
  text += std::to_string(figures.held);
  text += "; in ";
  text += std::to_string(figures.fastDio);
  text += " Fast DIO mismatch masks";
  return text;
}

std::string PinMap(const LinesFigures& lines, const LineRuns& runs) {
  constexpr int kLeft = 72;
  constexpr int kCellWidth = 106;
  constexpr int kCellHeight = 66;
  constexpr int kGap = 5;
  // Comes to 72 + 8 * 111 = 960 wide and 4 * 71 = 284 high, with a gap kept after the last column
  // and row.
  constexpr int kWidth = kLeft + kLinesPerPort * (kCellWidth + kGap);
  constexpr int kHeight = kPorts * (kCellHeight + kGap);
  // Shades are relative to the worst line of this report; when no line was wrong this stays 0 and
  // ShadeLevel gives 0 throughout.
  std::int64_t most = 0;
  for (const std::int64_t line : runs) most = std::max(most, line);

  SvgWriter svg(kWidth, kHeight, "The 32 lines by port: in how many runs each was found wrong");
  for (int port = 0; port < kPorts; ++port) {
    const int y = port * (kCellHeight + kGap);
    std::string name = "Port ";
    name += static_cast<char>('A' + port);
    svg.Text(kLeft - 12, y + kCellHeight / 2 + 6, name, "port", TextAnchor::End);
    for (int bit = 0; bit < kLinesPerPort; ++bit) {
      const int line = port * kLinesPerPort + bit;
      const LineFigures& figures = lines[static_cast<std::size_t>(line)];
      const int x = kLeft + bit * (kCellWidth + kGap);
      const std::int64_t wrong = runs[static_cast<std::size_t>(line)];
      const int level = ShadeLevel(wrong, most);
      std::string shade = "level";
      shade += std::to_string(level);
      // The group holds the rectangle and its three texts, so the sentence belongs to the whole
      // cell; it is ended before the next cell begins.
      svg.BeginGroup(LineSentence(line, figures, wrong));
      svg.Rect(x, y, kCellWidth, kCellHeight, Classes("cell", shade));
      std::string name = "line ";
      name += std::to_string(line);
      name += " \xC2\xB7 ";
      name += PortPin(line);
      svg.Text(x + 6, y + 15, name, Classes("pin", shade));
      svg.Text(x + kCellWidth / 2, y + 40, std::to_string(wrong), Classes("count", shade),
               TextAnchor::Middle);
      // Stuck high, stuck low, complex, held and Fast DIO in that order: three stuck low and one
      // Fast DIO read "H0 L3 C0 D0 F1".
      std::string kinds = "H";
      kinds += std::to_string(figures.stuckHigh);
      kinds += " L";
      kinds += std::to_string(figures.stuckLow);
      kinds += " C";
      kinds += std::to_string(figures.complex);
      kinds += " D";
      kinds += std::to_string(figures.held);
      kinds += " F";
      kinds += std::to_string(figures.fastDio);
      svg.Text(x + kCellWidth / 2, y + 58, kinds, Classes("kinds", shade), TextAnchor::Middle);
      svg.EndGroup();
    }
  }
  return svg.Finish();
}

}  // namespace station::records
