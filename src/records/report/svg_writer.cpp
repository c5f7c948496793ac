/*
 * Builds one SVG drawing as text in a single string that each call appends to, so call order is
 * also painting order. The constructor opens the svg element and Finish closes it; groups opened
 * in between have to be closed by the caller, as no nesting is tracked.
 */
#include "records/report/svg_writer.h"

#include "records/report/html_text.h"

namespace station::records {

namespace {

void Attribute(std::string& out, std::string_view name, int value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += std::to_string(value);
  out += '"';
}

void ClassAttribute(std::string& out, std::string_view cssClass) {
  if (cssClass.empty()) return;
  out += " class=\"";
  out += cssClass;
  out += '"';
}

}  // namespace

SvgWriter::SvgWriter(int width, int height, std::string_view label) {
  // Only a viewBox is written, no width or height, which lets the drawing scale with its box.
  svg_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  svg_ += std::to_string(width);
  svg_ += ' ';
  svg_ += std::to_string(height);
  svg_ += "\" role=\"img\" aria-label=\"";
  svg_ += HtmlText(label);
  svg_ += "\">";
}

void SvgWriter::BeginGroup(std::string_view title) {
  svg_ += "<g><title>";
  svg_ += HtmlText(title);
  svg_ += "</title>";
}

void SvgWriter::EndGroup() {
  svg_ += "</g>";
}

void SvgWriter::Rect(int x, int y, int width, int height, std::string_view cssClass) {
  svg_ += "<rect";
  Attribute(svg_, "x", x);
  Attribute(svg_, "y", y);
  Attribute(svg_, "width", width);
  Attribute(svg_, "height", height);
  ClassAttribute(svg_, cssClass);
  svg_ += "/>";
}

void SvgWriter::Line(int x1, int y1, int x2, int y2, std::string_view cssClass) {
  svg_ += "<line";
  Attribute(svg_, "x1", x1);
  Attribute(svg_, "y1", y1);
  Attribute(svg_, "x2", x2);
  Attribute(svg_, "y2", y2);
  ClassAttribute(svg_, cssClass);
  svg_ += "/>";
}

void SvgWriter::Polyline(std::string_view points, std::string_view cssClass) {
  svg_ += "<polyline points=\"";
  // The points go in unescaped, so they must be built from numbers, as Trend does.
  svg_ += points;
  svg_ += '"';
  ClassAttribute(svg_, cssClass);
  svg_ += "/>";
}

void SvgWriter::Circle(int x, int y, int radius, std::string_view cssClass) {
  svg_ += "<circle";
  Attribute(svg_, "cx", x);
  Attribute(svg_, "cy", y);
  Attribute(svg_, "r", radius);
  ClassAttribute(svg_, cssClass);
  svg_ += "/>";
}

void SvgWriter::Text(int x, int y, std::string_view text, std::string_view cssClass,
                     TextAnchor anchor) {
  svg_ += "<text";
  Attribute(svg_, "x", x);
  Attribute(svg_, "y", y);
  // Start writes no attribute because it is SVG's default anchor.
  if (anchor == TextAnchor::Middle) svg_ += " text-anchor=\"middle\"";
  if (anchor == TextAnchor::End) svg_ += " text-anchor=\"end\"";
  ClassAttribute(svg_, cssClass);
  svg_ += '>';
  svg_ += HtmlText(text);
  svg_ += "</text>";
}

std::string SvgWriter::Finish() {
  svg_ += "</svg>";
  // The move is spelled out because a returned member would otherwise be copied; it leaves svg_
  // without its opening tag, so nothing may be drawn afterwards.
  return std::move(svg_);
}

}  // namespace station::records
