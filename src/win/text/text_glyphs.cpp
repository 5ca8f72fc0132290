// Characters kept as the font draws them. Each is drawn once, alone, on its background in a
// bitmap with a margin of a line around its cell; when no ink reaches the margin, the cell's
// pixels are exactly what drawing the character within a run leaves in its cell, and a run of
// such characters is then copied instead of drawn. Under Wine, drawing text costs more than a
// microsecond per character; copying a cell costs a few dozen nanoseconds. Likewise the pixel a
// fill of a colour writes is found once, by a fill, and blank stretches are then written directly.
#include <algorithm>
#include <cstring>

#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// The most pixels kept for one pair of colours (16 MB); when full, it starts again empty.
constexpr size_t kMaxCellPixels = size_t{1} << 22;

size_t CellIndex(const char* p, size_t n) {
  const uint8_t lead = static_cast<uint8_t>(p[0]);
  return n == 1 ? lead : 256 + PairIndex(lead, static_cast<uint8_t>(p[1]));
}

// Makes the drawing bitmap at least cx x cy pixels; false when it cannot be had.
bool EnsureCellBitmap(TextView& view, int cx, int cy) {
  GlyphCache& cache = view.glyphs;
  if (cache.dc == nullptr) {
    cache.dc = CreateCompatibleDC(view.dc);
    if (cache.dc == nullptr) return false;
    cache.initialBitmap = GetCurrentObject(cache.dc, OBJ_BITMAP);
    cache.initialFont = SelectObject(cache.dc, GetCurrentObject(view.dc, OBJ_FONT));
  }
  if (cache.bitmap != nullptr && cache.size.cx >= cx && cache.size.cy >= cy) return true;
  cx = std::max<int>(cx, cache.size.cx);
  cy = std::max<int>(cy, cache.size.cy);
  uint32_t* bits = nullptr;
  HBITMAP bitmap = CreatePixelBitmap(cache.dc, cx, cy, &bits);
  if (bitmap == nullptr) return false;
  SelectInPlaceOf(cache.dc, bitmap, cache.bitmap);
  cache.bits = bits;
  cache.size = SIZE{cx, cy};
  return true;
}

// Draws the character alone in the drawing bitmap, its cell at (margin, margin), and keeps its
// cell in cells when nothing but the background lies outside it; returns its slot.
int32_t DrawCell(TextView& view, GlyphCells& cells, const char* p, size_t n, int width) {
  const int height = view.metrics.lineHeight, margin = height;
  const int cx = width + 2 * margin, cy = height + 2 * margin;
  if (!EnsureCellBitmap(view, cx, cy)) return GlyphCells::kInkOutside;
  GlyphCache& cache = view.glyphs;
  HDC dc = cache.dc;
  SetTextColor(dc, cells.text);
  SetBkColor(dc, cells.back);
  const RECT all{0, 0, cx, cy};
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
  GdiFlush();
  const uint32_t background = cache.bits[0];
  const RECT cell{margin, margin, margin + width, margin + height};
  const INT advances[2] = {width, 0};  // as a run draws it: the advance all on the lead byte
  ExtTextOutA(dc, margin, margin, ETO_OPAQUE, &cell, p, static_cast<UINT>(n), advances);
  GdiFlush();
  const size_t stride = static_cast<size_t>(cache.size.cx);
  for (int y = 0; y < cy; ++y) {
    const uint32_t* line = cache.bits + y * stride;
    const bool inCell = y >= margin && y < margin + height;
    for (int x = 0; x < cx; ++x) {
      if (inCell && x == margin) x += width;
      if (x < cx && line[x] != background) return GlyphCells::kInkOutside;
    }
  }
  const size_t size = static_cast<size_t>(width) * height;
  if (cells.pixels.size() + size > kMaxCellPixels) {
    std::fill(cells.slots.begin(), cells.slots.end(), GlyphCells::kUnknown);
    cells.pixels.clear();
  }
  const auto slot = static_cast<int32_t>(cells.pixels.size());
  cells.pixels.resize(cells.pixels.size() + size);
  uint32_t* out = cells.pixels.data() + slot;
  for (int y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * width, cache.bits + (margin + y) * stride + margin,
                static_cast<size_t>(width) * sizeof(uint32_t));
  }
  return slot;
}

}  // namespace

const uint32_t* GlyphCell(TextView& view, bool selected, COLORREF text, COLORREF back, const char* p, size_t n,
                          int width) {
  GlyphCells& cells = view.glyphs.sets[selected ? 1 : 0];
  if (cells.text != text || cells.back != back || cells.slots.empty()) {
    cells.text = text;
    cells.back = back;
    cells.slots.assign(256 + kPairCount, GlyphCells::kUnknown);
    cells.pixels.clear();
  }
  int32_t& slot = cells.slots[CellIndex(p, n)];
  if (slot == GlyphCells::kUnknown) slot = DrawCell(view, cells, p, n, width);
  // The slot was drawn at this width: a font's widths change only with the font, which forgets them.
  return slot >= 0 ? cells.pixels.data() + slot : nullptr;
}

bool PixelOfColour(TextView& view, COLORREF colour, uint32_t* pixel) {
  GlyphCache& cache = view.glyphs;
  for (const auto& [known, value] : cache.colourPixels) {
    if (known == colour) {
      *pixel = value;
      return true;
    }
  }
  if (!EnsureCellBitmap(view, 1, 1)) return false;
  SetBkColor(cache.dc, colour);
  const RECT one{0, 0, 1, 1};
  ExtTextOutA(cache.dc, 0, 0, ETO_OPAQUE, &one, nullptr, 0, nullptr);
  GdiFlush();
  *pixel = cache.bits[0];
  cache.colourPixels[cache.nextColourPixel] = {colour, *pixel};
  cache.nextColourPixel = (cache.nextColourPixel + 1) % cache.colourPixels.size();
  return true;
}

void ForgetGlyphCells(TextView& view) {
  for (GlyphCells& cells : view.glyphs.sets) {
    cells.slots.clear();
    cells.pixels.clear();
    cells.pixels.shrink_to_fit();
  }
  if (view.glyphs.dc != nullptr) SelectObject(view.glyphs.dc, GetCurrentObject(view.dc, OBJ_FONT));
}

void FreeGlyphCells(TextView& view) {
  ForgetGlyphCells(view);
  GlyphCache& cache = view.glyphs;
  if (cache.dc == nullptr) return;
  SelectObject(cache.dc, cache.initialBitmap);
  SelectObject(cache.dc, cache.initialFont);
  if (cache.bitmap != nullptr) DeleteObject(cache.bitmap);
  DeleteDC(cache.dc);
  cache = GlyphCache{};
}

}  // namespace wrenna::textview
