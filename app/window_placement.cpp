/*
 * Centres a window by halving the spare width and height.
 */
#include "app/window_placement.h"

namespace kelvaro {

QPoint WindowTopLeft(const QRect& available, const QSize& size) {
  if (size.width() > available.width() || size.height() > available.height()) return available.topLeft();
  // The area's corner is added because it need not be at (0, 0).
  return available.topLeft() +
         QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
}

}  // namespace kelvaro
