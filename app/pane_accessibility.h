#pragma once

namespace kelvaro {

class PaneTextArea;

// Gives screen readers and UI automation a pane's text, as Qt's own text
// widgets do: a read-only multi-line text (role EditableText, state
// read-only) with the whole text, its lines, words and characters, the caret
// and the selection, through QAccessibleTextInterface. Qt asks for it by the
// factory this installs, once, before the first pane is shown. While the
// pane's context menu is open, it is the pane's last child. The same
// installation gives the main window the role of a window.
//
// A pane may hold tens of megabytes: only what is asked for is decoded (a
// line, a range). The offsets of the lines are counted once for each new
// text, on the first question that needs them, and never while no
// assistive technology is listening.
void InstallPaneAccessibility();

// Tells assistive technology, when any listens, that the caret or the
// selection of `area` moved, or that it shows a new text (announced as a
// caret at its start and new visible content, not as the whole old and new
// text, which for a large pane would mean decoding both).
void AnnouncePaneCursor(PaneTextArea* area);
void AnnouncePaneText(PaneTextArea* area);

}  // namespace kelvaro
