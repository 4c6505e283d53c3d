#pragma once

#include <string>

namespace kelvaro::test {

// A source of two good records, and the CSV table kelvaro-convert makes of it.
inline const std::string kGood = "P1 123 45 30 105.234 1.5 90 12 10\r\nP2 200 0 5 12 0 89 59 59\r\n";
inline const std::string kGoodCsv =
    "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"
    "P2      ; 200;  0;  5;      12.000;  0.000;  89; 59; 59\r\n";

}  // namespace kelvaro::test
