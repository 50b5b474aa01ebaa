#pragma once

// Watches the process for its first Qt Quick window and, once that window has presented its first
// frame, writes "frame" to stdout and ends the process at once (tear-down is not part of start-up).
// Call before the application object is created.
void reportFirstFrame();
