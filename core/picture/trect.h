#pragma once

// A rectangle with exclusive right and bottom edges, as fills and blits of the card
// model address pixels: (0, 0, 4, 4) covers the 16 pixels x 0..3, y 0..3.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};
