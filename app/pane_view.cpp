/*
 * Owns the bytes that its text area shows. The area only refers to them, so a change of bytes_ has
 * to be followed by setBytes.
 */
#include "app/pane_view.h"

#include <QVBoxLayout>
#include <utility>

#include "app/fixed_font.h"
#include "app/pane_text_area.h"

namespace kelvaro {

namespace {

constexpr int kPanePixelSize = 11;

}  // namespace

PaneView::PaneView(QWidget* parent) : QWidget(parent), view_(new PaneTextArea(this)) {
  // The child view inherits this font.
  setFont(FixedPitchFont(kPanePixelSize));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusProxy(view_);
}

void PaneView::setPaneText(PaneText bytes) {
  // Until setBytes runs the view still refers to the old storage, so nothing may read it in
  // between.
  bytes_ = std::move(bytes);
  view_->setBytes(bytes_);
}

PaneText PaneView::takePaneText() {
  PaneText bytes = std::move(bytes_);
  // Resets the moved-from text and points the view away from the bytes handed over.
  clear();
  return bytes;
}

void PaneView::clear() { setPaneText(PaneText()); }

std::size_t PaneView::lineCount() const { return view_->lineCount(); }

QString PaneView::lineText(std::size_t line) const { return view_->lineText(line); }

std::size_t PaneView::firstVisibleLine() const { return view_->firstVisibleLine(); }

QString PaneView::selectedText() const { return view_->selectedText(); }

void PaneView::selectAll() { view_->selectAll(); }

void PaneView::addMenuAction(QAction* action) { view_->addAction(action); }

}  // namespace kelvaro
