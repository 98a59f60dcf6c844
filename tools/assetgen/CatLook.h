#pragma once

#include "Palette.h"

#include <string>

namespace assetgen {

enum class CoatPattern { Solid, Tabby, Calico, Tuxedo, Points, Spots, Socks, Bicolor, Starry, Rainbow, Panda };

// What a cat wears or carries; drawn over (or around) the body by CatPainter.
enum class CatExtra {
    None,
    Ribbon,
    Bell,
    Flower,
    Scarf,
    Crown,
    Halo,
    NightCap,
    Raincoat,
    SailorHat,
    FrogHood,
    Glasses,
    Moustache,
    Sakura,
    Earmuffs,
    PenguinHood,
    OctopusHat,
    JellyHat,
    KingCape,
    Coral,
    TurtleShell,
    DolphinHood,
    Mermaid,
    Lantern,
    Ryugu,
    Wheat,
    Balloon,
    Sushi,
    Teruteru,
    Ninja,
    Ghost,
    KappaPlate,
    Tengu,
    Gem,
    Coelacanth,
    Divine,
    Maneki,
    Daruma,
};

enum class BodyShape { Normal, Round, Slim };
enum class TailShape { Normal, Long, Fluffy, Short };

// Everything that makes one cat look like itself. Derived from the cat's id (and rarity), so the
// same cat looks the same in its frames, its icons, its kitty and on every build.
struct CatLook {
    int id = 0;
    int rare = 1;
    CoatPattern pattern = CoatPattern::Solid;
    Rgb coat;       // the main fur colour
    Rgb marking;    // stripes, spots, points, the dark half of a tuxedo
    Rgb patch;      // a third colour (calico's second patch colour, rainbow accents)
    Rgb white;      // white parts: muzzle, bib, socks
    Rgb eye;        // iris colour
    CatExtra extra = CatExtra::None;
    Rgb extraColor; // hat, ribbon or scarf colour
    BodyShape body = BodyShape::Normal;
    TailShape tail = TailShape::Normal;
    unsigned seed = 0; // places patches and spots
};

// The look of cat `id`. The shipped cats have hand-picked looks that match their names; any
// other id gets a look drawn from its id, so new content is never without pictures. Rarity adds
// accessories and sparkle when the id has no look of its own.
CatLook catLookFor(int id, int rare);

// A short description for the contact sheet and tests ("tabby orange ribbon").
std::string describeLook(const CatLook& look);

} // namespace assetgen
