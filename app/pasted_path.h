#pragma once

#include <QString>

namespace kelvaro {

// The path a user meant when pasting one: without the white space around it
// (a line break or a space copied from a mail or a chat) and without the
// double quotes around it (Explorer's "Copy as path" gives
// "C:\Съёмка\st1.asc" with its quotes). One pair of quotes is taken off, and
// white space inside them as well; a quote inside the path stays. Invisible
// format characters (zero-width spaces, direction marks, a byte order mark),
// which a path copied from a mail, a chat or a web page may carry, go
// wherever they stand.
//   "  \"C:\\Съёмка\\st1.asc\"\r\n" -> "C:\\Съёмка\\st1.asc"
QString PastedPath(const QString& text);

}  // namespace kelvaro
