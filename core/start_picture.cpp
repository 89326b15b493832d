/*
 * Puts the start-up world window into the drawing's stored bounds and mapping, then draws both
 * axes through the origin across those bounds.
 */
#include "start_picture.h"

namespace lagrange {

void SetStartWindow(Graph2D& graph) {
    graph.XMin = kStartXMin;
    graph.XMax = kStartXMax;
    graph.YMin = kStartYMin;
    graph.YMax = kStartYMax;
    graph.SetWindow(graph.XMin, graph.XMax, graph.YMin, graph.YMax);
}

void DrawAxes(Graph2D& graph) {
    // Reads the stored bounds, so SetStartWindow must run first for the axes to span the start
    // window.
    graph.AxisX(kAxisColor, graph.XMin, graph.XMax, 0);
    graph.AxisY(kAxisColor, graph.YMin, graph.YMax, 0);
}

}  // namespace lagrange
