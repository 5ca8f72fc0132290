/*
 * Copies a window's picture into a memory bitmap in one step, then reads the pixels from that
 * copy.
 */
#include "support/screen_pixels.h"

std::vector<COLORREF> Pixels(HWND window, bool frame) {
  RECT area;
  if (frame) {
    GetWindowRect(window, &area);
    // A window DC has its origin at the window's corner: 100,50 to 300,200 becomes 0,0 to 200,150.
    OffsetRect(&area, -area.left, -area.top);
  } else {
    GetClientRect(window, &area);
  }
  HDC dc = frame ? GetWindowDC(window) : GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < area.bottom; ++y)
    for (int x = 0; x < area.right; ++x) pixels.push_back(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return pixels;
}
