// generate-export: writes a deterministic total station export for benchmarks.
//
//   generate-export [--gsi] RECORDS FILE
//
// Every record is a point name and eight numbers separated by single spaces,
// ended by CR LF, as the instrument writes them: horizontal angle in degrees,
// minutes and seconds, slope distance in metres with three decimals, target
// height, vertical angle in degrees, minutes and seconds. The same count always
// gives the same bytes, on any machine. With --gsi the same records come as
// Leica GSI-16 blocks, one a line: WI 11 the point name, 21 and 22 the angles
// in packed degrees, minutes and seconds (unit 4), 31 the slope distance and
// 87 the target height in millimetres (unit 0); their table is the export's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// SplitMix64: tiny, fast and fully specified, so the file never depends on the
// standard library's generators.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform enough in [0, n) for n far below 2^32.
  unsigned Below(unsigned n) { return static_cast<unsigned>((Next() >> 32) % n); }

 private:
  std::uint64_t state_;
};

// Station and backsight marks, named control points and plain point numbers,
// mostly the last, as a season of field work produces them. A few names are
// longer than the table's eight bytes.
std::string PointName(Random& random, unsigned long& next_number) {
  static const char* const kPrefixes[] = {"ST", "BS", "P", "RP", "K", "MS", "TP", "CP"};
  const unsigned kind = random.Below(100);
  if (kind < 75) return std::to_string(next_number++);
  if (kind < 97) {
    std::string name = kPrefixes[random.Below(8)] + std::to_string(1 + random.Below(999));
    if (random.Below(10) == 0) name += static_cast<char>('a' + random.Below(4));
    return name;
  }
  return "MARKER" + std::to_string(100 + random.Below(9900));
}

// Target heights as they are keyed in: "0", "2", "1.5", "1.55", "1.300".
std::string TargetHeight(Random& random) {
  static const char* const kCommon[] = {"1.5", "1.55", "1.300", "2", "1.6", "0", "1.750", "2.15"};
  if (random.Below(4) != 0) return kCommon[random.Below(8)];
  char text[16];
  std::snprintf(text, sizeof text, "%u.%03u", random.Below(5), random.Below(1000));
  return text;
}

}  // namespace

// A target height as keyed in ("1.55") in millimetres.
unsigned long Millimetres(const std::string& height) {
  const std::size_t point = height.find('.');
  std::string decimals = point == std::string::npos ? "" : height.substr(point + 1);
  decimals.resize(3, '0');
  return std::strtoul(height.substr(0, point).c_str(), nullptr, 10) * 1000 + std::strtoul(decimals.c_str(), nullptr, 10);
}

int main(int argc, char* argv[]) {
  const bool gsi = argc == 4 && std::string(argv[1]) == "--gsi";
  if (gsi) ++argv, --argc;
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate-export [--gsi] RECORDS FILE\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long records = std::strtoul(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0') {
    std::fprintf(stderr, "generate-export: RECORDS must be a count\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  Random random(20240611);
  unsigned long next_number = 1001;
  for (unsigned long i = 0; i < records; ++i) {
    const std::string name = PointName(random, next_number);
    const unsigned hz_degrees = random.Below(360);
    const unsigned hz_minutes = random.Below(60);
    const unsigned hz_seconds = random.Below(60);
    const unsigned distance_mm = 500 + random.Below(2'500'000);
    const std::string height = TargetHeight(random);
    const unsigned v_degrees = 70 + random.Below(41);
    const unsigned v_minutes = random.Below(60);
    const unsigned v_seconds = random.Below(60);
    if (gsi) {
      const std::string padded_name = std::string(16 - name.size(), '0') + name;
      std::fprintf(out,
                   "*11%04lu+%s 21.324+%011u%02u%02u0 22.324+%011u%02u%02u0 31..00+%016u 87..00+%016lu \r\n",
                   (i + 1) % 10000, padded_name.c_str(), hz_degrees, hz_minutes, hz_seconds, v_degrees, v_minutes,
                   v_seconds, distance_mm, Millimetres(height));
    } else {
      std::fprintf(out, "%s %u %u %u %u.%03u %s %u %u %u\r\n", name.c_str(), hz_degrees, hz_minutes, hz_seconds,
                   distance_mm / 1000, distance_mm % 1000, height.c_str(), v_degrees, v_minutes, v_seconds);
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
