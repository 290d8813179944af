#pragma once
// Scaling a size in pixels from one DPI to another, exactly as Win32's MulDiv does it, so that
// the portable core and the Win32 layer agree to the pixel.
namespace ostrel {

// What MulDiv(value, toDpi, fromDpi) gives (each DPI taken as an int, as the call would): value *
// toDpi / fromDpi rounded to the nearest integer, halves away from zero (7 at 144 from 96 is 11,
// -15 is -23); -1 when fromDpi is 0 or the result does not fit an int.
//
// Scaling at the same DPI (toDpi == fromDpi) changes nothing. Scaling up and back down by the same
// pair (96 to 144 to 96) gives the value back. Scaling down and back up (144 to 96 to 144) may
// differ by a pixel where the smaller DPI cannot tell two sizes apart (145 at 144 is 97 at 96,
// and 97 is 146 at 144); by at most one pixel between DPIs no more than twice each other, as 96,
// 120, 144 and 192 are. A size kept at one DPI and shown at another is therefore scaled once from
// the DPI it was kept at, never through a third one.
int ScaleDpi(int value, unsigned toDpi, unsigned fromDpi = 96);

}  // namespace ostrel
