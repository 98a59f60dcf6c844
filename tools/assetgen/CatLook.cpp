/*
 * Turns a cat's id and rarity into the full set of choices needed to draw it: pattern, colours,
 * body, tail and accessory. A fixed table is searched by id first, and a match takes nothing from
 * the rarity except to store it. Any other id goes through a seeded random generator, with rarity
 * deciding the accessory. Both routes end in the same colour step, which must run after the
 * pattern is chosen. A last function turns a finished look back into a few words.
 */
#include "CatLook.h"

#include "Draw.h"

#include <array>
#include <iterator>

namespace assetgen {

namespace {

// A fur colour and its matching marking colour. finish() copies fur as it is, but swaps mark for a
// fixed colour on some patterns.
struct Coat {
    Rgb fur;
    Rgb mark;
};

// Fur colours, soft enough to keep the outline readable on every one.
const Coat kOrange{Rgb::hex(0xffb866), Rgb::hex(0xe9853a)};
const Coat kCream{Rgb::hex(0xfbe6c4), Rgb::hex(0xe6bd85)};
const Coat kWhite{Rgb::hex(0xfdfbf6), Rgb::hex(0xd9d4cc)};
const Coat kBlack{Rgb::hex(0x575266), Rgb::hex(0x3b3747)};
const Coat kGrey{Rgb::hex(0xbfc3cf), Rgb::hex(0x7f8597)};
const Coat kSilver{Rgb::hex(0xdfe4ec), Rgb::hex(0x8c96a8)};
const Coat kBrown{Rgb::hex(0xd2a577), Rgb::hex(0x8f633f)};
const Coat kLilac{Rgb::hex(0xd8cce4), Rgb::hex(0xa893be)};
const Coat kChoco{Rgb::hex(0xad7d5e), Rgb::hex(0x7a5038)};
const Coat kGolden{Rgb::hex(0xf2c98a), Rgb::hex(0xc98f44)};
const Coat kPinky{Rgb::hex(0xffd9e2), Rgb::hex(0xf6a9bd)};
const Coat kIce{Rgb::hex(0xe6f4fb), Rgb::hex(0x9fcbe6)};
const Coat kNight{Rgb::hex(0x4f5b8f), Rgb::hex(0x353f6e)};
const Coat kGreen{Rgb::hex(0xb9e2a0), Rgb::hex(0x6fae5a)};
const Coat kCoral{Rgb::hex(0xffb3a3), Rgb::hex(0xf07e6c)};
const Coat kSea{Rgb::hex(0xb7dcef), Rgb::hex(0x6aa7cf)};
const Coat kDeep{Rgb::hex(0x6e7fa8), Rgb::hex(0x46557f)};
const Coat kRed{Rgb::hex(0xf48a7e), Rgb::hex(0xd1574e)};

const Rgb kEyeAmber = Rgb::hex(0xf2a93b);
const Rgb kEyeGreen = Rgb::hex(0x78c25a);
const Rgb kEyeBlue = Rgb::hex(0x5aa9e6);
const Rgb kEyeGold = Rgb::hex(0xf5cf3a);
const Rgb kEyeCopper = Rgb::hex(0xd98a4a);
const Rgb kEyeViolet = Rgb::hex(0xa07ee0);
const Rgb kEyeBrown = Rgb::hex(0x9b6a43);

struct Design {
    // The search key. catLookFor takes the first row that matches, so a repeated id would hide the
    // later row. Keep 0 out of use: if the array is declared longer than its list of rows, the
    // spare ones get id 0 and would match it.
    int id;
    CoatPattern pattern;
    Coat coat;
    Rgb eye;
    CatExtra extra;
    Rgb extraColor;
    BodyShape body;
    TailShape tail;
};

const Rgb kNoColor{};
using P = CoatPattern;
using X = CatExtra;
using B = BodyShape;
using T = TailShape;

// The shipped cats, by id, drawn to match their names.
const std::array<Design, 45> kDesigns = {{
    {1, P::Tabby, kOrange, kEyeAmber, X::None, kNoColor, B::Normal, T::Normal},
    {2, P::Solid, kWhite, kEyeBlue, X::None, kNoColor, B::Normal, T::Normal},
    {3, P::Calico, kWhite, kEyeAmber, X::Bell, palette::kRed, B::Normal, T::Normal},
    {4, P::Solid, kBlack, kEyeGold, X::None, kNoColor, B::Slim, T::Long},
    {5, P::Tuxedo, kBlack, kEyeGreen, X::None, kNoColor, B::Normal, T::Normal},
    {6, P::Tabby, kSilver, kEyeGreen, X::None, kNoColor, B::Normal, T::Normal},
    {7, P::Tabby, kBrown, kEyeGreen, X::None, kNoColor, B::Normal, T::Normal},
    {8, P::Spots, kWhite, kEyeCopper, X::None, kNoColor, B::Normal, T::Short},
    {9, P::Solid, kCream, kEyeAmber, X::NightCap, palette::kBlue, B::Round, T::Normal},
    {10, P::Socks, kGrey, kEyeGreen, X::None, kNoColor, B::Normal, T::Normal},
    {11, P::Bicolor, kOrange, kEyeAmber, X::None, kNoColor, B::Round, T::Short},
    {12, P::Solid, kLilac, kEyeViolet, X::Ribbon, palette::kPink, B::Slim, T::Long},
    {13, P::Solid, kSea, kEyeBlue, X::Raincoat, palette::kYellow, B::Normal, T::Normal},
    {14, P::Bicolor, kBrown, kEyeBlue, X::SailorHat, palette::kBlue, B::Normal, T::Normal},
    {15, P::Solid, kCream, kEyeGreen, X::FrogHood, palette::kLeaf, B::Normal, T::Normal},
    {16, P::Tabby, kGolden, kEyeBrown, X::Glasses, palette::kInk, B::Normal, T::Normal},
    {17, P::Solid, kGrey, kEyeAmber, X::Moustache, palette::kWhite, B::Normal, T::Fluffy},
    {18, P::Starry, kNight, kEyeGold, X::None, kNoColor, B::Normal, T::Long},
    {19, P::Solid, kPinky, kEyeViolet, X::Sakura, palette::kPink, B::Normal, T::Normal},
    {20, P::Solid, kIce, kEyeBlue, X::Earmuffs, palette::kSkyDeep, B::Round, T::Fluffy},
    {21, P::Tuxedo, kBlack, kEyeAmber, X::PenguinHood, palette::kOrange, B::Round, T::Short},
    {22, P::Solid, kCoral, kEyeAmber, X::OctopusHat, palette::kRed, B::Normal, T::Normal},
    {23, P::Solid, kLilac, kEyeBlue, X::JellyHat, palette::kLilac, B::Normal, T::Normal},
    {24, P::Tabby, kOrange, kEyeGold, X::KingCape, palette::kRed, B::Round, T::Fluffy},
    {25, P::Solid, kCoral, kEyeBrown, X::Coral, palette::kCoral, B::Normal, T::Normal},
    {26, P::Solid, kGreen, kEyeBrown, X::TurtleShell, palette::kLeafDeep, B::Round, T::Short},
    {27, P::Solid, kSea, kEyeBlue, X::DolphinHood, palette::kSkyDeep, B::Slim, T::Normal},
    {28, P::Solid, kCream, kEyeViolet, X::Mermaid, palette::kTeal, B::Normal, T::Normal},
    {29, P::Solid, kDeep, kEyeGold, X::Lantern, palette::kYellow, B::Normal, T::Long},
    {30, P::Points, kWhite, kEyeViolet, X::Ryugu, palette::kPink, B::Slim, T::Fluffy},
    {31, P::Solid, kGolden, kEyeBrown, X::Wheat, palette::kGold, B::Round, T::Normal},
    {32, P::Solid, kPinky, kEyeBlue, X::Balloon, palette::kRed, B::Round, T::Short},
    {33, P::Solid, kWhite, kEyeAmber, X::Sushi, palette::kCoral, B::Normal, T::Normal},
    {34, P::Solid, kWhite, kEyeBrown, X::Teruteru, palette::kRed, B::Normal, T::Normal},
    {35, P::Solid, kBlack, kEyeGold, X::Ninja, palette::kNavy, B::Slim, T::Long},
    {36, P::Panda, kWhite, kEyeBrown, X::None, kNoColor, B::Round, T::Short},
    {37, P::Solid, kLilac, kEyeViolet, X::Ghost, palette::kWhite, B::Normal, T::Normal},
    {38, P::Solid, kGreen, kEyeAmber, X::KappaPlate, palette::kWhite, B::Normal, T::Normal},
    {39, P::Solid, kRed, kEyeGold, X::Tengu, palette::kRed, B::Normal, T::Fluffy},
    {40, P::Solid, kLilac, kEyeViolet, X::Gem, palette::kTeal, B::Slim, T::Long},
    {41, P::Rainbow, kWhite, kEyeViolet, X::None, kNoColor, B::Normal, T::Fluffy},
    {42, P::Spots, kDeep, kEyeBlue, X::Coelacanth, palette::kSea, B::Normal, T::Normal},
    {43, P::Solid, kWhite, kEyeGold, X::Divine, palette::kGold, B::Normal, T::Fluffy},
    {44, P::Calico, kWhite, kEyeAmber, X::Maneki, palette::kRed, B::Round, T::Short},
    {45, P::Solid, kCream, kEyeBrown, X::Daruma, palette::kRed, B::Round, T::Short},
}};

// Fur colours for drawn looks; kIce, kNight, kGreen, kCoral, kDeep and kRed are left to the table.
// A pick is an index, so adding or moving an entry can change the look of existing ids.
const std::array<Coat, 12> kFallbackCoats = {kOrange, kCream, kWhite, kBlack, kGrey, kSilver,
                                             kBrown, kLilac, kChoco, kGolden, kPinky, kSea};
const std::array<Rgb, 6> kFallbackEyes = {kEyeAmber, kEyeGreen, kEyeBlue, kEyeGold, kEyeCopper, kEyeViolet};
// Starry, Rainbow and Panda are left out, so those patterns come from the table alone.
const std::array<CoatPattern, 8> kFallbackPatterns = {P::Solid, P::Tabby, P::Calico, P::Tuxedo,
                                                      P::Points, P::Spots, P::Socks, P::Bicolor};
const std::array<Rgb, 5> kAccessoryColors = {palette::kRed, palette::kBlue, palette::kPink, palette::kLeaf,
                                             palette::kPurple};

// Fills the four coat colours. It reads look.pattern, so set that first; with the default Solid
// still in place, a Calico would get neither its own marking nor its dark patch.
void finish(CatLook& look, const Coat& coat)
{
    look.coat = coat.fur;
    look.marking = coat.mark;
    look.white = Rgb::hex(0xfffcf6);
    // Calico's second patch is always the dark one; other coats use it for small accents.
    look.patch = look.pattern == CoatPattern::Calico ? Rgb::hex(0x5a5160) : coat.mark.darker(0.15);
    // These overrides drop the coat's own mark. A Tuxedo on kBlack gets 0x4a4656 in place of
    // 0x3b3747, while its patch is still derived from 0x3b3747.
    if (look.pattern == CoatPattern::Calico)
        look.marking = Rgb::hex(0xf5a557);
    if (look.pattern == CoatPattern::Tuxedo || look.pattern == CoatPattern::Panda)
        look.marking = Rgb::hex(0x4a4656);
    if (look.pattern == CoatPattern::Points)
        look.marking = Rgb::hex(0x9b7a66);
}

} // namespace

// Copies a table row if there is one, otherwise draws from the fallback lists with a generator
// seeded by the id. Nothing but id and rarity feeds in, so repeated calls agree.
CatLook catLookFor(int id, int rare)
{
    CatLook look;
    look.id = id;
    look.rare = rare;
    // Unsigned arithmetic wraps, so a large or negative id still gives a defined seed. Id 3 gives
    // 3 * 7919 + 17 = 23774. CatPainter places spots and stars from this seed, so a new formula
    // would move them on table cats too.
    look.seed = static_cast<unsigned>(id) * 7919u + 17u;
    for (const Design& d : kDesigns) {
        if (d.id != id)
            continue;
        look.pattern = d.pattern;
        look.eye = d.eye;
        look.extra = d.extra;
        look.extraColor = d.extraColor;
        look.body = d.body;
        look.tail = d.tail;
        finish(look, d.coat);
        return look;
    }
    // From here the order of the picks is part of the result: each one advances the generator, so
    // swapping two lines or inserting a pick gives existing ids new looks. The rarity pick comes
    // last, which keeps pattern, coat, eyes and shape the same for one id at any rarity.
    draw::Rng rng(look.seed);
    look.pattern = kFallbackPatterns[static_cast<std::size_t>(rng.pick(static_cast<int>(kFallbackPatterns.size())))];
    const Coat& coat = kFallbackCoats[static_cast<std::size_t>(rng.pick(static_cast<int>(kFallbackCoats.size())))];
    look.eye = kFallbackEyes[static_cast<std::size_t>(rng.pick(static_cast<int>(kFallbackEyes.size())))];
    // 3 and 4 are the sizes of BodyShape and TailShape; raise them when a shape is added, or it
    // will not be picked.
    look.body = static_cast<BodyShape>(rng.pick(3));
    look.tail = static_cast<TailShape>(rng.pick(4));
    look.extraColor = kAccessoryColors[static_cast<std::size_t>(rng.pick(static_cast<int>(kAccessoryColors.size())))];
    switch (rare) {
    case 1: look.extra = CatExtra::None; break;
    case 2: look.extra = rng.pick(2) == 0 ? CatExtra::Ribbon : CatExtra::Bell; break;
    case 3: look.extra = rng.pick(2) == 0 ? CatExtra::Scarf : CatExtra::Flower; break;
    case 4: look.extra = CatExtra::Crown; break;
    // Rarity 5 and up gets the halo. Values below 1 also land here and get nothing.
    default: look.extra = rare >= 5 ? CatExtra::Halo : CatExtra::None; break;
    }
    finish(look, coat);
    return look;
}

// Indexes two name lists with the enum values, so the lists must follow the enum order. Cat 3
// reads "calico + bell"; cat 1, without an extra, reads "tabby".
std::string describeLook(const CatLook& look)
{
    static const char* const kPatterns[] = {"solid", "tabby", "calico", "tuxedo", "points", "spots",
                                            "socks", "bicolor", "starry", "rainbow", "panda"};
    // In the order of CatExtra.
    static const char* const kExtras[] = {
        "",         "ribbon",   "bell",     "flower",  "scarf",     "crown",        "halo",      "night cap",
        "raincoat", "sailor",   "frog hood", "glasses", "moustache", "sakura",      "earmuffs",  "penguin",
        "octopus",  "jellyfish", "cape",    "coral",   "shell",     "dolphin",      "mermaid",   "lantern",
        "ryugu",    "wheat",    "balloon",  "sushi",   "teruteru",  "ninja",        "ghost",     "kappa",
        "tengu",    "gem",      "coelacanth", "divine", "maneki",   "daruma"};
    // A new CoatPattern needs its name in kPatterns, as this index is used unchecked.
    std::string text = kPatterns[static_cast<int>(look.pattern)];
    const auto extra = static_cast<std::size_t>(look.extra);
    if (look.extra != CatExtra::None && extra < std::size(kExtras))
        text += std::string(" + ") + kExtras[extra];
    return text;
}

} // namespace assetgen
