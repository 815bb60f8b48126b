// Reads an affine collection file into the viewer state's collection and projection vector,
// reporting each item on the console.
#pragma once

void loadAffineFile(const char* fileName);
