#pragma once
#include "core/picture/trect.h"

#include <QObject>

// The geometry shared by card sides and items. Millimetres are the truth; pixels are derived
// at `Dpi` and "settled": a recomputed pixel value replaces the stored one only when they
// differ by more than 1, so a position the user dragged to does not jump by a pixel on the
// next repaint. The control bounds (Left, Top, Width, Height) are what a view shows: for a
// side they include its shadow, for an item they are the box the side hit-tests and paints.
class TCardControl : public QObject {
public:
    static constexpr int kDefaultDpi = 115;

    TCardControl() = default;
    ~TCardControl() override = default;

    virtual void SetLeftMM(double mm);
    virtual void SetTopMM(double mm);
    virtual void SetWidthMM(double mm);
    virtual void SetHeightMM(double mm);
    virtual void SetPixelWidth(int px);
    virtual void SetPixelHeight(int px);
    virtual double GetShadowMM() const;
    virtual void SetDpi(int dpi);

    void SetPixelLeft(int px);
    void SetPixelTop(int px);
    // Each read settles the pixel value against the millimetres at the current Dpi and
    // refreshes the control bounds; painting, hit tests and clamping all read through them.
    int GetPixelLeft();
    int GetPixelTop();
    int GetPixelWidth();
    int GetPixelHeight();

    double LeftMM() const { return leftMM_; }
    double TopMM() const { return topMM_; }
    double WidthMM() const { return widthMM_; }
    double HeightMM() const { return heightMM_; }
    int Dpi() const { return dpi_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

    int Tag = 0;

private:
    void Settle(int& settled, double mm) const;
    int ShadowPixels() const;

    double leftMM_ = 0.0;
    double topMM_ = 0.0;
    double widthMM_ = 0.0;
    double heightMM_ = 0.0;
    int pixelLeft_ = 0;
    int pixelTop_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    int dpi_ = kDefaultDpi;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};
