#pragma once

// Paths of the static-content host's two fixed pictures, as the program asks for them.
inline constexpr char kSilhouettePath[] = "/rsrc.php/z5HB7/hash/ecyu2wwn.gif";
inline constexpr char kShareIconPath[] = "/rsrc.php/v1/yH/r/eIpbnVKI9lR.png";
