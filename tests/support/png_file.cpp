#include "support/png_file.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

bool ReadPng(const std::filesystem::path& path, PngPicture& picture, std::string* error) {
  picture = PngPicture{};
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) {
    if (error) *error = path.string() + ": cannot be read";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgb = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3);
  if (!rgb) {
    if (error) *error = path.string() + ": " + stbi_failure_reason();
    return false;
  }
  picture.Width = width;
  picture.Height = height;
  picture.Channels = channels;
  picture.Rgb.assign(rgb, rgb + static_cast<size_t>(width) * height * 3);
  stbi_image_free(rgb);
  return true;
}
