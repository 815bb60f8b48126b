// Drawing of the projected hypermeridian and of the projection gizmo with its view report.
#pragma once

void drawHypermeridian();
void drawHypermeridianLayer();
void drawProjectionGizmo(float length);
