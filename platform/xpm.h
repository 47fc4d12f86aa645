// The pictures of icon and cursor resources, which are XPM images.
#pragma once

class QImage;

// The image of an XPM of one character per pixel and colours given as
// #RRGGBB or None, read directly; any other XPM is read by Qt. The
// resources are of the first kind, and Qt's reader took about as long for
// two of them as the rest of the frame's set-up around them.
QImage ReadXpm(const char* const* xpm);
