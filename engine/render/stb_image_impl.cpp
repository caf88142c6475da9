// stb_image and stb_image_write, built here from Debian's headers rather than linked from
// its prebuilt library, so that sanitizer and fuzz builds instrument the decoder too.
// Only PNG and JPEG are built in, from memory alone; the decoder takes every byte of its
// memory from the budget ImageCodec opens around each call. Third-party code: its own
// warnings are off (see CMakeLists.txt).

#include "engine/render/decode_budget.h"
#include "engine/render/image_codec.h"

#define STBI_MALLOC(size) engine::DecodeBudget::Allocate(size)
#define STBI_REALLOC(block, size) engine::DecodeBudget::Reallocate(block, size)
#define STBI_FREE(block) engine::DecodeBudget::Free(block)
#define STBI_MAX_DIMENSIONS (engine::ImageCodec::kMaxSide)
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// The budget's slack has to hold the JPEG decoder's state, which it allocates.
static_assert(sizeof(stbi__jpeg) * 2 <= engine::DecodeBudget::kSlackBytes);
