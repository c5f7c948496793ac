#include "window_qt/main_form_focus_mark.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace station {

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

// Black or white, whichever stands out more on the panel.
QColor MarkColourOn(const QColor& background) {
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// Pulls the ring's outer edge back from every other control it would cover: tightly stacked
// controls (the check boxes, the sequence button over the slider) keep their edges visible, and
// the ring gives way on that side, into the focused control if the two touch.
QRect GiveWay(QRect outer, const QWidget& control, const QWidget& panel, const QWidget& mark) {
  const QRect own = control.geometry();
  for (const QWidget* other : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == &control || other == &mark || other->isHidden()) continue;
    const QRect g = other->geometry();
    if (!outer.intersects(g)) continue;
    const QPoint d = g.center() - own.center();
    const bool vertical = std::abs(d.y()) * own.width() >= std::abs(d.x()) * own.height();
    if (vertical && d.y() > 0) {
      outer.setBottom(std::min(outer.bottom(), g.top() - 1));
    } else if (vertical) {
      outer.setTop(std::max(outer.top(), g.bottom() + 1));
    } else if (d.x() > 0) {
      outer.setRight(std::min(outer.right(), g.left() - 1));
    } else {
      outer.setLeft(std::max(outer.left(), g.right() + 1));
    }
  }
  return outer;
}

// The panel's child that is or holds `w`.
QWidget* ControlOf(const QWidget& panel, const QWidget* w) {
  while (w != nullptr && w->parentWidget() != &panel) w = w->parentWidget();
  return const_cast<QWidget*>(w);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

FocusMark::FocusMark(QWidget& panel)
    : QWidget(&panel),
      panel_(panel),
      colour_(MarkColourOn(panel.palette().color(QPalette::Window))) {
  setObjectName(QStringLiteral("FocusMark"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void FocusMark::Follow(const QWidget* focused) {
  QWidget* control = ControlOf(panel_, focused);
  if (control == nullptr || control == this || control->focusPolicy() == Qt::NoFocus) {
    hide();
    return;
  }
  // Outside the control; where the panel's edge or a neighbour cuts it off, the ring lies on the
  // control's edge.
  const QRect ring =
      GiveWay(control->geometry()
                  .adjusted(-kFocusMarkWidth, -kFocusMarkWidth, kFocusMarkWidth, kFocusMarkWidth)
                  .intersected(panel_.rect()),
              *control, panel_, *this);
  setGeometry(ring);
  const QRect inside =
      rect().adjusted(kFocusMarkWidth, kFocusMarkWidth, -kFocusMarkWidth, -kFocusMarkWidth);
  setMask(QRegion(rect()).subtracted(QRegion(inside)));
  raise();
  show();
}

void FocusMark::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), colour_);
}

}  // namespace station
