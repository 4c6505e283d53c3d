#pragma once

#include <QString>

#include "convert/conversion_warning.h"

namespace kelvaro {

// The most warnings one message lists; it then says how many more there are.
inline constexpr std::size_t kMostWarningsShown = 20;

// One warning in Russian, without its line: what is probably wrong.
//   kAngleRoundsToLimit, N3 "59.6" -> "секунды горизонтального угла (N3) «59.6» в таблице округляются до 60, …"
QString RussianWarningText(const ConversionWarning& warning);

// The list of warnings a message shows: a line "Строка 3: …" for each of the
// first kMostWarningsShown, then "…и ещё предупреждений: 5." when there are
// more. Empty when there are none.
QString WarningLines(const ConversionWarnings& warnings);

// The window's one message after a conversion that told something: the
// table is made, these records are probably wrong (WarningLines). Empty when
// there is nothing to tell.
QString WarningReport(const ConversionWarnings& warnings);

}  // namespace kelvaro
