// blockpop-icons OUT_DIR [SIZE...]: the application icon, painted by the game's own art, as
// OUT_DIR/<size>x<size>/apps/blockpop.png for each size (default: the hicolor sizes 16-512).
// Run by the build; the install rules put the folders into share/icons/hicolor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/AppIcon.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// Checks every requested size before painting, so a bad argument leaves no files behind, then has
// all the pictures made in one call and writes them one by one. The exit status is 2 for bad
// arguments and 1 for a failed write, which ends the run but keeps the icons already written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: blockpop-icons OUT_DIR [SIZE...]\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  if (argc > 2) sizes.clear();
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long n = std::strtol(argv[i], &end, 10);
    // An empty argument leaves end at its start and "48px" leaves it at the "p", so both are
    // refused; a number too big for long is clamped by strtol and fails the upper limit.
    if (end == argv[i] || *end != '\0' || n < 1 || n > 1024) {
      std::fprintf(stderr, "blockpop-icons: a size is 1 to 1024 pixels (got \"%s\")\n", argv[i]);
      return 2;
    }
    sizes.push_back(static_cast<int>(n));
  }
  // Stays 512 when only smaller sizes are asked for; asking for 1024 raises it to 1024.
  int largest = 512;
  for (const int size : sizes) largest = std::max(largest, size);
  const std::vector<std::vector<uint8_t>> pictures = content::app_icon::PixelsAt(sizes, largest);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / name / "apps";
    // With ec a failure does not throw; it surfaces as the failed PNG write below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::vector<uint8_t>& rgba = pictures[i];
    const std::string file = (dir / "blockpop.png").string();
    if (stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
      std::fprintf(stderr, "blockpop-icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
