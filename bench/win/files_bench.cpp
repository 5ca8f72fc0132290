// Loading and saving a full document under Wine: a 59998-byte file (the largest that loads
// without the notice box) into the main edit control, and the same text saved through the
// temporary file and its replacing of the target, next to a plain overwrite of the file.
// Run: wine bench_files_bench.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "win/app/app.h"
#include "win/app/files.h"

#include "timing.h"

namespace {

constexpr int kFileLength = kDocumentLimit - 2;

// Lines of Japanese text with CR LF, kFileLength bytes.
std::string Manuscript() {
  const std::string line = "\x8C\xB4\x8D\x65\x97\x70\x8E\x86\x82\xCC\x83\x65\x83\x58\x83\x67\r\n";  // 原稿用紙のテスト
  std::string text;
  while (text.size() + line.size() <= kFileLength) text += line;
  text.append(kFileLength - text.size(), 'x');
  return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
}

}  // namespace

int main() {
  if (!StartApplication(GetModuleHandleA(nullptr))) return 1;
  Pump();
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string source = std::string(folder) + "wrenna-bench-load.txt";
  const std::string target = std::string(folder) + "wrenna-bench-save.txt";
  const std::string text = Manuscript();
  WriteBytes(source, text);
  WriteBytes(target, text);

  std::printf("Load and save of a %d-byte document (goal: each under 100 ms)\n", kFileLength);
  for (int round = 1; round <= 3; ++round) {
    SetWindowTextA(g_main.edit, "");
    Pump();
    double start = NowMs();
    const int loaded = LoadDocumentFile(g_main.edit, source.c_str());
    Pump();  // the repaint belongs to the cost
    const double load = NowMs() - start;

    SetWindowTextA(g_main.edit, "");
    Pump();
    start = NowMs();
    SetWindowTextA(g_main.edit, text.c_str());
    Pump();
    const double setText = NowMs() - start;

    start = NowMs();
    const int saved = SaveDocumentFile(g_main.edit, target.c_str());
    const double save = NowMs() - start;

    start = NowMs();
    WriteBytes(target + ".plain", text);
    const double plain = NowMs() - start;
    std::printf(
        "  round %d: load %6.1f ms (setting the text alone %6.1f ms), save %5.1f ms (plain overwrite"
        " %4.1f ms)%s\n",
        round, load, setText, save, plain, loaded == 1 && saved == 1 ? "" : "  FAILED");
  }
  DeleteFileA(source.c_str());
  DeleteFileA(target.c_str());
  DeleteFileA((target + ".plain").c_str());
  CloseBenchEditor();
  return 0;
}
