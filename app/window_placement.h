#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelvaro {

// Where a window of `size` goes on a screen whose free area (without task
// bars and docks) is `available`: centred when it fits; else with its
// top-left corner at the area's, so that its title bar and left edge stay in
// reach and only its right or bottom part lies off the screen. A window
// outgrows the screen where a large display scale meets a small screen
// (200 % on 1280 x 1024 leaves 640 x 512 for the 724 x 637 window).
QPoint WindowTopLeft(const QRect& available, const QSize& size);

}  // namespace kelvaro
