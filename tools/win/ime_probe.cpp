// Looks into a running editor from outside, for the input method checks (scripts/ime-check.sh):
//   ime_probe text | find | settings   the bytes of the document, the Find dialog's field or the
//                                      settings editor's text, as hex
//   ime_probe caret                    the caret's top left in screen coordinates and its height
//   ime_probe point find | settings    a point inside that field, in screen coordinates
//   ime_probe select A B | selection   sets / prints the document's selection
//   ime_probe fill N                   sets the document to N bytes 'a', the caret at its end
//   ime_probe set HEX                  sets the document to the bytes given in hex
//   ime_probe command N                posts menu command N to the main window
#include <windows.h>
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND MainWindow() { return FindWindowA("Wrenna", nullptr); }

HWND OwnedWindowOfClass(const char* className) {
  struct Search {
    const char* name;
    HWND found;
  } search{className, nullptr};
  EnumWindows(
      [](HWND window, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, s->name) == 0 && GetWindow(window, GW_OWNER) == MainWindow() && IsWindowVisible(window)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int PrintHex(HWND window) {
  if (window == nullptr) {
    std::puts("none");
    return 1;
  }
  const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  std::string bytes(static_cast<size_t>(length) + 1, '\0');
  const LRESULT got = SendMessageA(window, WM_GETTEXT, bytes.size(), reinterpret_cast<LPARAM>(&bytes[0]));
  for (LRESULT i = 0; i < got; ++i) std::printf("%02X", static_cast<unsigned char>(bytes[static_cast<size_t>(i)]));
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  HWND main = MainWindow();
  if (main == nullptr) {
    std::puts("no editor");
    return 1;
  }
  HWND edit = GetDlgItem(main, 1);
  if (what == "text") return PrintHex(edit);
  if (what == "find") {
    HWND dialog = OwnedWindowOfClass("#32770");
    return PrintHex(dialog != nullptr ? GetDlgItem(dialog, edt1) : nullptr);
  }
  if (what == "settings") {
    HWND editor = OwnedWindowOfClass("CounterIni");
    return PrintHex(editor != nullptr ? GetDlgItem(editor, 2) : nullptr);
  }
  if (what == "caret") {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) || info.hwndCaret == nullptr) {
      std::puts("none");
      return 1;
    }
    POINT at{info.rcCaret.left, info.rcCaret.top};
    ClientToScreen(info.hwndCaret, &at);
    std::printf("%ld %ld %ld\n", at.x, at.y, info.rcCaret.bottom - info.rcCaret.top);
    return 0;
  }
  if (what == "point" && argc > 2) {
    const std::string field = argv[2];
    HWND owner = OwnedWindowOfClass(field == "find" ? "#32770" : "CounterIni");
    HWND control = owner != nullptr ? GetDlgItem(owner, field == "find" ? edt1 : 2) : nullptr;
    if (control == nullptr) {
      std::puts("none");
      return 1;
    }
    POINT at{8, 8};
    ClientToScreen(control, &at);
    std::printf("%ld %ld\n", at.x, at.y);
    return 0;
  }
  if (what == "select" && argc > 3) {
    SendMessageA(edit, EM_SETSEL, std::strtoul(argv[2], nullptr, 10), std::strtoul(argv[3], nullptr, 10));
    return 0;
  }
  if (what == "selection") {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::printf("%lu %lu\n", start, end);
    return 0;
  }
  if (what == "fill" && argc > 2) {
    const size_t n = std::strtoul(argv[2], nullptr, 10);
    const std::string text(n, 'a');
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(edit, EM_SETSEL, n, n);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    return 0;
  }
  if (what == "set" && argc > 2) {
    std::string text;
    for (const char* p = argv[2]; p[0] != '\0' && p[1] != '\0'; p += 2) {
      const char pair[3] = {p[0], p[1], '\0'};
      text += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
  }
  if (what == "command" && argc > 2) {
    PostMessageA(main, WM_COMMAND, std::strtoul(argv[2], nullptr, 10), 0);
    return 0;
  }
  std::puts("usage: ime_probe text|find|settings|caret|fill N|set HEX|command N");
  return 2;
}
