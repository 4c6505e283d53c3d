#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace kelvaro::test {

// Small GSI sources written by hand from the format (convert/gsi_word.h), and
// what a conversion gives for each: its CSV table, the lines it warns of, or
// the line it refuses.
struct GsiFixture {
  const char* name;
  std::string source;
  std::string table;                       // the CSV table; empty when refused
  std::vector<std::size_t> warning_lines;  // the observations passed over
  std::size_t error_line = 0;              // the refused line; 0 when none
};

inline void PrintTo(const GsiFixture& fixture, std::ostream* out) { *out << fixture.name; }

inline const std::vector<GsiFixture>& GsiFixtures() {
  static const std::vector<GsiFixture> fixtures = {
      // GSI-8 and GSI-16 blocks mixed, a code block (with a trailing blank)
      // and a station block that give no row, and the target height: none
      // before the first WI 87, then carried forward.
      {"MixedGsi8And16",
       "410001+0000STN1 42....+0000TP01 \r\n"
       "110001+00000D19 21.322+10000000 22.322+10000000 31..00+00012345\r\n"
       "*110002+000000000000STN1 84..10+0000000000100000 85..10+0000000000200000 86..10+0000000000010000 "
       "88..10+0000000000001550\r\n"
       "*110003+0000000000000009 21.324+0000000027952530 22.324+0000000009012345 31..06+0000000001234567 "
       "87..10+0000000000001600\r\n"
       "110004+000000P5 21.325+16000000 22.323+09000000 31..08-00123456\r\n",
       "D19     ;  90;  0;  0;      12.345;  0.000;  90;  0;  0\r\n"
       "9       ; 279; 52; 53;     123.457;  1.600;  90; 12; 35\r\n"
       "P5      ;  90;  0;  0;      -1.235;  1.600;  90;  0;  0\r\n",
       {},
       0},
      // LF, a lone CR, CR LF and no end at all; angles that round at a half
      // and carry into a whole circle.
      {"EveryLineEnd",
       "110001+00000A01 21.322+00001250 22.322+10000000 31..00+00010000 87..10+00001500\n"
       "110002+00000A02 21.322-00001250 22.322+10000000 31..00+00020000\r"
       "110003+00000A03 21.322+39999999 22.322+10000000 31..00+00030000\r\n"
       "110004+00000A04 21.324+35959596 22.324+09000000 31..00+00040000",
       "A01     ;   0;  0; 41;      10.000;  1.500;  90;  0;  0\r\n"
       "A02     ; 359; 59; 19;      20.000;  1.500;  90;  0;  0\r\n"
       "A03     ;   0;  0;  0;      30.000;  1.500;  90;  0;  0\r\n"
       "A04     ;   0;  0;  0;      40.000;  1.500;  90;  0;  0\r\n",
       {},
       0},
      // Blank lines before the first block; observations without a slope
      // distance, without angles and without a point name are passed over
      // and told, though the target height one of them gives is carried on.
      {"IncompleteObservations",
       "\n"
       "   \n"
       "110001+00000B01 21.322+10000000 22.322+10000000\n"
       "110002+00000B02 31..00+00012345 87..10+00001700\n"
       "21.322+10000000 22.322+10000000 31..00+00012345\n"
       "110004+00000B04 21.322+20000000 22.322+10000000 31..00+00012345\n",
       "B04     ; 180;  0;  0;      12.345;  1.700;  90;  0;  0\r\n",
       {3, 4, 5},
       0},
      // Dashes where the instrument measured no distance.
      {"Dashes",
       "110001+00000C01 21.322+10000000 22.322+10000000 31..00+00012345\r\n"
       "110002+00000C02 21.322+10000000 22.322+10000000 31..00+--------\r\n",
       "",
       {},
       2},
      // A slope distance in feet.
      {"Feet",
       "110001+00000F01 21.322+10000000 22.322+10000000 31..00+00012345 87..10+00001500\r\n"
       "110002+00000F02 21.322+10000000 22.322+10000000 31..01+00040500\r\n",
       "",
       {},
       2},
  };
  return fixtures;
}

}  // namespace kelvaro::test
