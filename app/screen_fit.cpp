/*
 * Chooses a window's size and the widget its controls go on. The free area less an estimated frame
 * is the room; a form that exceeds it gets a smaller fixed window holding a scroll area, whose
 * content keeps the full form size.
 */
#include "app/screen_fit.h"

#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace kelvaro {

namespace {

// The frame a window gets is known only once it is shown: a title bar and a
// thin border, as most window managers draw them.
constexpr int kExpectedBorder = 4;

QMargins ExpectedFrame(const QWidget& window) {
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return {kExpectedBorder, title + kExpectedBorder, kExpectedBorder, kExpectedBorder};
}

}  // namespace

QSize FittedClientSize(const QSize& form, const QRect& available, const QMargins& frame, int scroll_bar) {
  const QSize room = available.size().shrunkBy(frame);
  if (form.width() <= room.width() && form.height() <= room.height()) return form;
  QSize fitted = form;
  // A form too tall scrolls vertically, and that bar takes width. With a 16-pixel bar and room for
  // 1000 x 600, a 724 x 637 form becomes 740 x 637, then 740 x 600.
  if (form.height() > room.height()) fitted.rwidth() += scroll_bar;
  if (form.width() > room.width()) fitted.rheight() += scroll_bar;
  return fitted.boundedTo(room);
}

QWidget* FormFittedToScreen(QWidget& window, const QSize& form, const QRect& available) {
  const int scroll_bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
  const QSize fitted = FittedClientSize(form, available, ExpectedFrame(window), scroll_bar);
  window.setFixedSize(fitted);
  // Equal sizes mean the form fits: otherwise boundedTo has made at least one dimension smaller.
  if (fitted == form) return &window;
  auto* area = new QScrollArea(&window);
  area->setObjectName(QStringLiteral("formScrollArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setGeometry(QRect(QPoint(0, 0), fitted));
  auto* content = new QWidget;
  content->setFixedSize(form);
  area->setWidget(content);
  return content;
}

}  // namespace kelvaro
