#pragma once

#include "graph2d.h"

namespace lagrange {

// The fixed picture the program starts with: a 500 x 500 image showing x from
// -5 to 5 and y from -6 to 6, white, with red axes through the origin.
inline constexpr int kImageWidth = 500;
inline constexpr int kImageHeight = 500;
inline constexpr double kStartXMin = -5.0;
inline constexpr double kStartXMax = 5.0;
inline constexpr double kStartYMin = -6.0;
inline constexpr double kStartYMax = 6.0;
inline constexpr Rgb kAxisColor = kRed;

// Stores the start-up world window in the drawing and sets the mapping to it.
void SetStartWindow(Graph2D& graph);

// Both axes in red across the stored world window, the horizontal one first.
void DrawAxes(Graph2D& graph);

}  // namespace lagrange
