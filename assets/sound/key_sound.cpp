// key_sound OUT
//
// Writes KeySoundImage, the operator-key sound, as the stored record:
//   0  format tag 1 (PCM)      2  channels 1       4  44100 samples a second
//   8  88200 bytes a second   12  block align 2   14  16 bits a sample
//  16  0 extra format bytes   18  sample bytes 45612
//  22  22806 signed 16-bit mono samples
// all little-endian.
//
// The sound is a small bell: a 2093 Hz strike tone with two inharmonic
// partials above it, a 3 ms attack so it starts without a click, and an
// exponential decay that has it below 1.5 % of full scale at its end.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Samples = 22806;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_sound OUT\n");
    return 2;
  }
  std::vector<uint8_t> out;
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, Rate);
  Put32(out, Rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  Put16(out, 0);
  Put32(out, Samples * 2);

  constexpr double Pi = 3.14159265358979323846;
  constexpr double Fundamental = 2093.0;  // C7
  // Partials: frequency ratio, level, decay time constant in seconds; the
  // upper ones die faster, so the tone mellows as it rings.
  struct Partial {
    double Ratio, Level, Tau;
  };
  constexpr Partial partials[] = {{1.0, 0.62, 0.118}, {2.76, 0.22, 0.060}, {5.40, 0.10, 0.032}};
  constexpr double Attack = 0.003;
  for (int n = 0; n < Samples; ++n) {
    const double t = static_cast<double>(n) / Rate;
    double v = 0;
    for (const Partial& p : partials)
      v += p.Level * std::exp(-t / p.Tau) * std::sin(2 * Pi * Fundamental * p.Ratio * t);
    if (t < Attack) v *= t / Attack;
    const long s = std::lround(v * 32767.0);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
