// A small writer of inline SVG for the report page: integer coordinates (so that no locale can
// turn a decimal point into a comma), every text escaped, and a hover title on any group of
// shapes so that a figure can be read without its colours.
#pragma once

#include <string>
#include <string_view>

namespace station::records {

enum class TextAnchor { Start, Middle, End };

class SvgWriter {
 public:
  // A drawing of `width` x `height` units that scales to the width of its box; `label` names it
  // for a screen reader.
  SvgWriter(int width, int height, std::string_view label);

  // Shapes up to the matching EndGroup share the hover `title`.
  void BeginGroup(std::string_view title);
  void EndGroup();
  // `cssClass` is ours (never outside text); the page's style sheet gives the colours.
  void Rect(int x, int y, int width, int height, std::string_view cssClass);
  void Line(int x1, int y1, int x2, int y2, std::string_view cssClass);
  // Points as "x,y x,y ...".
  void Polyline(std::string_view points, std::string_view cssClass);
  void Circle(int x, int y, int radius, std::string_view cssClass);
  void Text(int x, int y, std::string_view text, std::string_view cssClass,
            TextAnchor anchor = TextAnchor::Start);

  // The drawing, closed. The writer is spent afterwards.
  std::string Finish();

 private:
  std::string svg_;
};

}  // namespace station::records
