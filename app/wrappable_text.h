#pragma once

#include <QString>

namespace kelvaro {

// A message box wraps its text only where a line may break, between words:
// a run of characters without a space, such as a source line whose spaces
// were tabs or a long path, would be cut off at the box's edge. This puts a
// zero-width space (U+200B, invisible, a place to break) after every
// `run` characters of such a run, never inside a character.
//   WrappableText("aaaaabbbbbc", 5) -> "aaaaa\u200Bbbbbb\u200Bc"
QString WrappableText(const QString& text, qsizetype run = 20);

}  // namespace kelvaro
