#pragma once

// What a touch on a field means at the moment.
enum class FieldMode : int {
    Normal = 0,   // taps open the field detail or the seed popup
    Planting = 1, // touching or dragging over an empty field plants the selected seed
    Photo = 2,    // taps focus the camera frame on a field's cat
    Food = 3,     // a friend's food is being chosen
    Landing = 4,  // the rod is ignored; landing cards are showing
};
