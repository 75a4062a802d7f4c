/*
 * Keeps three views of one rectangle in step: millimetres, settled pixels and control bounds.
 * Millimetre setters convert through Settle, while pixel setters take the pixel as given and
 * derive the millimetres from it. Pixel getters settle again and rewrite the bounds, so a new Dpi
 * reaches pixels and bounds at the next read or set, not in SetDpi.
 */
#include "card/cardcontrol.h"

#include "card/cardvalues.h"

#include <cstdlib>

// With 100 stored, a candidate of 101 leaves 100 and one of 102 replaces it. The subtraction is
// done in long long because the difference of two ints can overflow int.
void TCardControl::Settle(int& settled, double mm) const
{
    const int candidate = MmToPixels(mm, dpi_);
    if (std::abs(static_cast<long long>(candidate) - settled) > 1)
        settled = candidate;
}

int TCardControl::ShadowPixels() const
{
    return MmToPixels(GetShadowMM(), dpi_);
}

void TCardControl::SetLeftMM(double mm)
{
    leftMM_ = mm;
    Settle(pixelLeft_, mm);
    left_ = pixelLeft_;
}

void TCardControl::SetTopMM(double mm)
{
    topMM_ = mm;
    Settle(pixelTop_, mm);
    top_ = pixelTop_;
}

void TCardControl::SetWidthMM(double mm)
{
    widthMM_ = mm;
    Settle(pixelWidth_, mm);
    // From the sum of the millimetres, not the settled width plus a converted shadow.
    width_ = MmToPixels(mm + GetShadowMM(), dpi_);
}

void TCardControl::SetHeightMM(double mm)
{
    heightMM_ = mm;
    Settle(pixelHeight_, mm);
    height_ = MmToPixels(mm + GetShadowMM(), dpi_);
}

// Bypasses Settle, which would swallow a one-pixel step: going from 100 to 101 stores 101.
void TCardControl::SetPixelWidth(int px)
{
    widthMM_ = PixelsToMm(px, dpi_);
    pixelWidth_ = px;
    width_ = px + ShadowPixels();
}

void TCardControl::SetPixelHeight(int px)
{
    heightMM_ = PixelsToMm(px, dpi_);
    pixelHeight_ = px;
    height_ = px + ShadowPixels();
}

double TCardControl::GetShadowMM() const
{
    return 0.0;
}

void TCardControl::SetDpi(int dpi)
{
    dpi_ = dpi;
}

void TCardControl::SetPixelLeft(int px)
{
    leftMM_ = PixelsToMm(px, dpi_);
    pixelLeft_ = px;
    left_ = px;
}

void TCardControl::SetPixelTop(int px)
{
    topMM_ = PixelsToMm(px, dpi_);
    pixelTop_ = px;
    top_ = px;
}

int TCardControl::GetPixelLeft()
{
    Settle(pixelLeft_, leftMM_);
    left_ = pixelLeft_;
    return pixelLeft_;
}

int TCardControl::GetPixelTop()
{
    Settle(pixelTop_, topMM_);
    top_ = pixelTop_;
    return pixelTop_;
}

int TCardControl::GetPixelWidth()
{
    Settle(pixelWidth_, widthMM_);
    width_ = pixelWidth_ + ShadowPixels();
    return pixelWidth_;
}

int TCardControl::GetPixelHeight()
{
    Settle(pixelHeight_, heightMM_);
    height_ = pixelHeight_ + ShadowPixels();
    return pixelHeight_;
}
