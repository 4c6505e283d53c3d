#pragma once

namespace kelvaro {

// Gives the panes' texts memory that the system maps in huge pages where it
// can (Linux), so that a step's tens of megabytes of fresh text take a few
// hundred page faults instead of tens of thousands. Elsewhere it changes
// nothing. Called by main() before any pane text exists.
void UseHugePagesForPaneTexts();

}  // namespace kelvaro
