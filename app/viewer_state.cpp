// Storage of the process-wide viewer state and orbit angles, with the start values of their
// declarations.
#include "app/viewer_state.h"

ViewerState viewerState;
float azimuth = 0;
float elevation = 0;
