#pragma once

class QAbstractButton;

namespace kelvaro {

// Makes Enter, and the keypad's Enter, click `button` while it has the
// keyboard, as every button does on Windows; Qt's buttons outside a dialog
// take only Space. Enter with Ctrl, Alt or Shift stays no click.
void ClickOnEnter(QAbstractButton* button);

}  // namespace kelvaro
