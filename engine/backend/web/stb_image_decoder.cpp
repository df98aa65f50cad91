// The PNG decoder of the web backend (Debian's header-only stb_image): only
// PNG is ever shipped.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
