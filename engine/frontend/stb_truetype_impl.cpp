// stb_truetype, built here from Debian's header rather than linked from its prebuilt
// library, so that sanitizer and fuzz builds instrument it too. Third-party code: its own
// warnings are off (see CMakeLists.txt).

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
