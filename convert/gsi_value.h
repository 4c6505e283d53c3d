#pragma once

#include <cstddef>
#include <string_view>

#include "convert/gsi_word.h"

namespace kelvaro {

// The values of the GSI words the table takes, worked out on the word's
// digits as integers, so that a value whose seconds end on a half rounds the
// same on every machine.

// An angle as the table writes it: whole degrees, minutes and seconds.
struct DegreesMinutesSeconds {
  int degrees = 0;
  int minutes = 0;
  int seconds = 0;
};

// The angle a word of Hz or V holds, rounded to the whole second, halves away
// from zero, the carry going into the minutes and degrees, and then taken
// modulo 360 degrees. The unit digit tells how the data is read: '2' gon with
// 5 decimals, '3' decimal degrees with 5, '4' degrees, minutes and seconds
// packed as DDD.MMSSs, '5' mil (6400 to the circle) with 4.
//   "21.322+10000000"  100 gon                 -> 90 0 0
//   "21.322+00001250"  0.0125 gon = 40.5"      -> 0 0 41
//   "21.324+27952530"  279 52'53.0"            -> 279 52 53
//   "21.324+35959596"  359 59'59.6"            -> 0 0 0
//   "21.324-00000005"  -0.5"                   -> 359 59 59
//   "22.325+16000000"  1600 mil                -> 90 0 0
// Raises IoError 106 with `line_number` and the word: kGsiNotANumber when the
// data holds anything but digits or packs 60 minutes or seconds or more,
// kGsiUnknownUnit for any other unit digit.
DegreesMinutesSeconds AngleOfWord(const GsiWord& word, std::size_t line_number);

// The most bytes MetresOfWord writes.
inline constexpr std::size_t kMaxMetresText = 24;

// The length a word of a distance or a target height holds, in metres, as a
// plain decimal (PlainDecimalOf) written at `out`: its sign when it is below
// zero, no needless zeros. The unit digit tells the decimals: '0' metres with
// 3, '6' with 4, '8' with 5.
//   "31..00+00012345"           -> "12.345"
//   "31..06+00123450"           -> "12.345"
//   "87..10-00001500"           -> "-1.5"
//   "*31..08+0000000000000000"  -> "0"
// Raises IoError 106 with `line_number` and the word: kGsiNotANumber when the
// data holds anything but digits, kGsiFeet for feet ('1' and '7'),
// kGsiUnknownUnit for any other unit digit.
std::string_view MetresOfWord(const GsiWord& word, std::size_t line_number, char* out);

}  // namespace kelvaro
