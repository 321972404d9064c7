#pragma once
// Reading back a picture that quilby-run (or a converter) wrote, through
// libpng, as 0xRRGGBB pels row by row from the top.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint32_t> ReadPicture(const std::string& file, unsigned& width, unsigned& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint32_t> pels;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
    ADD_FAILURE() << file << ": " << image.message;
    return pels;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  width = image.width;
  height = image.height;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    pels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return pels;
}
