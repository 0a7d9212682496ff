// The one place the stb single-file libraries are compiled: font rasterising and PNG writing.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>  // before stb_truetype, so its font packer uses this packer
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
