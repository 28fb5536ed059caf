// The OpenGL entry points, loaded by libepoxy (works with GLX and EGL alike).
#pragma once

#include <epoxy/gl.h>
