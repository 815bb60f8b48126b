// Storage of the process-wide viewer state, with the start values of its declaration.
#include "app/viewer_state.h"

ViewerState viewerState;
