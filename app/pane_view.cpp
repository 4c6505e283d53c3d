#include "app/pane_view.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/fixed_font.h"
#include "app/pane_decoding.h"

namespace kelvaro {

namespace {

constexpr int kPanePixelSize = 11;

// The selection keeps its active colours when the pane loses the focus, so a
// marked record stays visible while the user works elsewhere in the window.
void KeepSelectionVisible(QWidget& widget) {
  QPalette palette = widget.palette();
  for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  widget.setPalette(palette);
}

}  // namespace

PaneView::PaneView(QWidget* parent) : QWidget(parent), view_(new QPlainTextEdit(this)) {
  setFont(FixedPitchFont(kPanePixelSize));

  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->setUndoRedoEnabled(false);
  view_->setFocusPolicy(Qt::StrongFocus);
  // Files dropped here go to the window, which takes them as the source path.
  view_->setAcceptDrops(false);
  view_->viewport()->setAcceptDrops(false);
  KeepSelectionVisible(*view_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusProxy(view_);
}

void PaneView::setPaneText(PaneText bytes) {
  bytes_ = std::move(bytes);
  view_->setPlainText(PaneDisplayText(bytes_));
}

void PaneView::clear() { setPaneText(PaneText()); }

}  // namespace kelvaro
