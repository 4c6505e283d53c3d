#pragma once

#include <QFont>

namespace kelvaro {

// "Lucida Console" where it is installed, otherwise the platform's fixed-pitch
// font, at a character height of `pixel_size` pixels.
QFont FixedPitchFont(int pixel_size);

}  // namespace kelvaro
