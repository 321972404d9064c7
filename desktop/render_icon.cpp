// render_icon: writes the frame's own 32 x 32 icon, the glider of
// resources/frame_icon.cpp, as the desktop's icon files, so that the menu and
// the window show one picture:
//
//   render_icon OUT.svg            the icon as SVG, one square per pel
//   render_icon OUT.png SIZE       the icon as SIZE x SIZE PNG
//
// A PNG pel is the average of the icon pels it covers (a box filter), so
// whole multiples of 32 keep every edge sharp and the small sizes keep the
// border on all four sides.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "resources/main_window.h"

namespace {

constexpr int ICON_SIZE = 32;

ULONG IconPel(int x, int y) {
  const char* row = frameIcon.rows[y];
  return row && static_cast<int>(std::char_traits<char>::length(row)) > x ? PmIconPel(row[x]) : 0;
}

// How much of the icon pel i lies in the output pel that covers [from, to).
double Overlap(int i, double from, double to) {
  return std::max(0.0, std::min(to, i + 1.0) - std::max(from, 1.0 * i));
}

// One output pel as RGBA bytes: the colours weighted by their alpha, so that
// a transparent corner does not darken its neighbours.
void AveragePel(int x, int y, int size, unsigned char* out) {
  const double scale = 1.0 * ICON_SIZE / size;
  const double x0 = x * scale, x1 = (x + 1) * scale, y0 = y * scale, y1 = (y + 1) * scale;
  double sum[4] = {0, 0, 0, 0};
  for (int j = static_cast<int>(y0); j < ICON_SIZE && j < y1; ++j) {
    for (int i = static_cast<int>(x0); i < ICON_SIZE && i < x1; ++i) {
      const double weight = Overlap(i, x0, x1) * Overlap(j, y0, y1);
      const ULONG pel = IconPel(i, j);
      const double alpha = (pel >> 24) / 255.0 * weight;
      sum[0] += ((pel >> 16) & 0xFF) * alpha;
      sum[1] += ((pel >> 8) & 0xFF) * alpha;
      sum[2] += (pel & 0xFF) * alpha;
      sum[3] += alpha;
    }
  }
  const double area = scale * scale;
  for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
  out[3] = static_cast<unsigned char>(sum[3] / area * 255 + 0.5);
}

bool WritePng(const char* path, int size) {
  std::vector<unsigned char> pels(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      AveragePel(x, y, size, &pels[(static_cast<std::size_t>(y) * size + x) * 4]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path, 0, pels.data(), 0, nullptr)) return true;
  std::fprintf(stderr, "render_icon: %s: %s\n", path, image.message);
  return false;
}

// One rectangle per run of equal pels in a row.
bool WriteSvg(const char* path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\""
      << " shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < ICON_SIZE; ++y) {
    for (int x = 0; x < ICON_SIZE;) {
      const ULONG pel = IconPel(x, y);
      int end = x + 1;
      while (end < ICON_SIZE && IconPel(end, y) == pel) ++end;
      if (pel >> 24) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06lX", static_cast<unsigned long>(pel & 0xFFFFFF));
        out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
            << colour << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  out.close();
  if (out) return true;
  std::fprintf(stderr, "render_icon: cannot write %s\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return WriteSvg(argv[1]) ? 0 : 1;
  const int size = argc == 3 ? std::atoi(argv[2]) : 0;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "usage: render_icon OUT.svg | render_icon OUT.png SIZE (1 to 1024)\n");
    return 1;
  }
  return WritePng(argv[1], size) ? 0 : 1;
}
