#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace kelvaro {

// The size of a window whose content, of `form` size, goes on a screen whose
// free area is `available`, with a frame of `frame` around it: the form's
// own size when it fits, else as much as fits, with room for the scroll bar
// of each direction that scrolls.
QSize FittedClientSize(const QSize& form, const QRect& available, const QMargins& frame, int scroll_bar);

// Gives `window` its fixed size for a form of `form` size on a screen whose
// free area is `available`, and returns the widget to place the form's
// controls on: the window itself when the form fits (a display scale of 150
// to 200 % on a small screen makes it outgrow the screen), else the content
// of a scroll area that fills the window, so that every control stays in
// reach with the mouse.
QWidget* FormFittedToScreen(QWidget& window, const QSize& form, const QRect& available);

}  // namespace kelvaro
