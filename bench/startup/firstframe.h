#pragma once

// Watches the process for its first Qt Quick window and writes "frame" to stdout once that window has
// presented its first frame. With signIn, it then goes on until a presented frame shows the sign-in
// form laid out and enabled, and writes "signin". Then it ends the process at once (tear-down is not
// part of start-up). Call before the application object is created.
void reportFirstFrame(bool signIn = false);
