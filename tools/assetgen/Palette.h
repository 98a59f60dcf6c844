#pragma once

#include <algorithm>
#include <cstdint>

namespace assetgen {

// One colour in the 0..1 range per channel, straight alpha.
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    static constexpr Rgb hex(std::uint32_t rgb, double alpha = 1.0)
    {
        return Rgb{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    constexpr Rgb withAlpha(double alpha) const { return Rgb{r, g, b, alpha}; }
    // t = 0 gives this colour, t = 1 gives `other`.
    constexpr Rgb mix(const Rgb& other, double t) const
    {
        return Rgb{r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
    }
    Rgb lighter(double t) const { return mix(Rgb{1.0, 1.0, 1.0, a}, t); }
    Rgb darker(double t) const { return mix(Rgb{0.0, 0.0, 0.0, a}, t); }
    double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The whole game is drawn with these colours and these two line weights, so that pictures made by
// different painters sit together on one screen. Sizes are pixels at the design resolution
// (640 x 1136 points, one texel per point).
namespace palette {

// Every outline: a warm dark brown reads softer than black on pastel fills.
constexpr Rgb kLine = Rgb::hex(0x4a3326);
constexpr double kLineWidth = 4.0;
// Inner details (whiskers, folds, stripes' edges).
constexpr double kDetailWidth = 2.5;

constexpr Rgb kWhite = Rgb::hex(0xffffff);
constexpr Rgb kCream = Rgb::hex(0xfff6e4);
constexpr Rgb kPaper = Rgb::hex(0xfffaf0);
constexpr Rgb kInk = Rgb::hex(0x3d2a20);
constexpr Rgb kPink = Rgb::hex(0xff9fb2);
constexpr Rgb kBlush = Rgb::hex(0xff8fa3, 0.45);
constexpr Rgb kNose = Rgb::hex(0xf27d93);
constexpr Rgb kRed = Rgb::hex(0xf0605d);
constexpr Rgb kOrange = Rgb::hex(0xffa94d);
constexpr Rgb kYellow = Rgb::hex(0xffd95a);
constexpr Rgb kGold = Rgb::hex(0xf6c443);
constexpr Rgb kGoldDeep = Rgb::hex(0xd9962b);
constexpr Rgb kSilver = Rgb::hex(0xc9d3de);
constexpr Rgb kSilverDeep = Rgb::hex(0x8e9bab);
constexpr Rgb kLeaf = Rgb::hex(0x8fd16a);
constexpr Rgb kLeafDeep = Rgb::hex(0x5aa84a);
constexpr Rgb kGrass = Rgb::hex(0xa6dc7a);
constexpr Rgb kMint = Rgb::hex(0x9be3c8);
constexpr Rgb kSky = Rgb::hex(0xa9ddf7);
constexpr Rgb kSkyDeep = Rgb::hex(0x6fbfea);
constexpr Rgb kWater = Rgb::hex(0x7cc8ec);
constexpr Rgb kWaterDeep = Rgb::hex(0x3e8fc9);
constexpr Rgb kNavy = Rgb::hex(0x2b4a7e);
constexpr Rgb kSea = Rgb::hex(0x4fb3d9);
constexpr Rgb kSand = Rgb::hex(0xf3dca6);
constexpr Rgb kWood = Rgb::hex(0xd19a66);
constexpr Rgb kWoodDeep = Rgb::hex(0xa8703f);
constexpr Rgb kPurple = Rgb::hex(0xb79ae8);
constexpr Rgb kLilac = Rgb::hex(0xd9c6f2);
constexpr Rgb kBlue = Rgb::hex(0x6fa8ef);
constexpr Rgb kTeal = Rgb::hex(0x5ccfc4);
constexpr Rgb kCoral = Rgb::hex(0xff8c7a);
constexpr Rgb kShadow = Rgb::hex(0x3a2a20, 0.18);

// Rarity colours: 1-2 warm wood, 3 sky silver, 4 gold, 5 rainbow (see rarityColor).
constexpr Rgb kRare12 = Rgb::hex(0xe8b27a);
constexpr Rgb kRare3 = Rgb::hex(0x8cc9f0);
constexpr Rgb kRare4 = Rgb::hex(0xf6c443);
constexpr Rgb kRare5 = Rgb::hex(0xff8fc8);

inline Rgb rarityColor(int rare)
{
    switch (std::clamp(rare, 1, 5)) {
    case 3: return kRare3;
    case 4: return kRare4;
    case 5: return kRare5;
    default: return kRare12;
    }
}

// Seven soft rainbow stops for the rarest pieces.
constexpr Rgb kRainbow[7] = {Rgb::hex(0xff8a8a), Rgb::hex(0xffb86b), Rgb::hex(0xffe27a), Rgb::hex(0x9be58a),
                             Rgb::hex(0x84d4f5), Rgb::hex(0x9aa8f5), Rgb::hex(0xd09af0)};

} // namespace palette
} // namespace assetgen
