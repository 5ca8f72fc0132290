// A long run of random edit messages on the text component, each checked against the core
// text buffer driven the same way: the text, the selection, the line count, undo, the limit,
// and EN_MAXTEXT exactly when an insertion was cut.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/text/text_buffer.h"
#include "support/modal.h"
#include "support/text_host.h"
#include "win/text/text_view.h"

namespace {

constexpr int kId = 11;
constexpr char kParentClass[] = "SoakTestParent";
constexpr size_t kLimit = 1500;  // small, so that the run meets the limit again and again
constexpr int kSteps = 20000;
int g_maxTextCount = 0;  // EN_MAXTEXT notifications the parent received

LRESULT CALLBACK SoakParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kId && HIWORD(wParam) == EN_MAXTEXT) {
    ++g_maxTextCount;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The bytes on the clipboard as CF_TEXT (empty when none).
class Soak {
 public:
  Soak(HWND edit, HWND parent) : edit_(edit), parent_(parent), model_(kLimit) {}

  // One random message and its twin on the model; returns what was done, for the failure text.
  std::string Step() {
    const unsigned op = rng_() % 100;
    maxTextExpected_ = false;
    if (op < 30) return TypeOne();
    if (op < 38) return TypePair();
    if (op < 44) return Backspace();
    if (op < 50) return DeleteKey();
    if (op < 62) return SetSelection();
    if (op < 70) return ReplaceSelection(rng_() % 2 != 0);
    if (op < 76) return UndoMessage(op % 2 == 0);
    if (op < 80) return RedoKey();
    if (op < 84) return CutMessage();
    if (op < 87) return CopyMessage();
    if (op < 93) return PasteMessage();
    if (op < 95) return SetTextNearLimit();
    return TypeLineEnd();
  }

  // Compares the component with the model after a step.
  void Check(const std::string& what, int step) {
    const std::string text = Text();
    ASSERT_EQ(text.size(), model_.Length()) << what << " at step " << step;
    ASSERT_TRUE(text == model_.Text()) << what << " at step " << step;
    ASSERT_LE(text.size(), std::max(kLimit, lengthBefore_)) << "the limit was passed: " << what;
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    ASSERT_EQ(start, model_.SelectionStart()) << what << " at step " << step;
    ASSERT_EQ(end, model_.SelectionEnd()) << what << " at step " << step;
    ASSERT_EQ(static_cast<size_t>(Send(EM_GETLINECOUNT)), model_.LineCount()) << what << " at step " << step;
    ASSERT_EQ(Send(EM_CANUNDO) != 0, model_.CanUndo()) << what << " at step " << step;
    ASSERT_EQ(g_maxTextCount, maxTextExpected_ ? 1 : 0) << "EN_MAXTEXT after " << what << " at step " << step;
    g_maxTextCount = 0;
    lengthBefore_ = text.size();
  }

  int cuts = 0;  // insertions the limit cut

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(edit_, message, wParam, lParam);
  }
  std::string Text() { return WindowText(edit_); }

  // The model's twin of an insertion; an insertion that was cut must raise EN_MAXTEXT.
  void ModelInsert(const std::string& bytes, wrenna::text::UndoMode mode) {
    bool cut = false;
    model_.ReplaceSelection(bytes, mode, &cut);
    maxTextExpected_ = cut;
    cuts += cut;
  }

  char OneByte() {
    static const char kBytes[] = "abcxyz 019_.\\";
    const unsigned pick = rng_() % 20;
    if (pick < 13) return kBytes[pick];
    return static_cast<char>(0xA1 + rng_() % 63);  // half-width katakana
  }
  std::string Pair() {
    static const unsigned char kLeads[] = {0x81, 0x82, 0x83, 0x88, 0x95, 0x9F, 0xE0, 0xEA, 0xFC};
    static const unsigned char kTrails[] = {0x40, 0x5C, 0x7E, 0x80, 0x9F, 0xA0, 0xFC, 0x41, 0xA2};
    return {static_cast<char>(kLeads[rng_() % sizeof kLeads]), static_cast<char>(kTrails[rng_() % sizeof kTrails])};
  }
  std::string Bytes(size_t most) {
    std::string bytes;
    const size_t n = rng_() % (most + 1);
    while (bytes.size() < n) {
      const unsigned pick = rng_() % 10;
      bytes += pick < 5 ? std::string(1, OneByte()) : pick < 9 ? Pair() : std::string("\r\n");
    }
    return bytes;
  }
  // An offset for EM_SETSEL: mostly in the text (also inside pairs), sometimes -1 or past the end.
  int Offset() {
    const unsigned pick = rng_() % 20;
    if (pick == 0) return -1;
    if (pick == 1) return static_cast<int>(model_.Length() + rng_() % 5);
    return static_cast<int>(rng_() % (model_.Length() + 1));
  }

  std::string TypeOne() {
    const char byte = OneByte();
    Send(WM_CHAR, static_cast<unsigned char>(byte));
    ModelInsert(std::string(1, byte), wrenna::text::UndoMode::kTyping);
    return "typing a byte";
  }
  std::string TypePair() {
    const std::string pair = Pair();
    Send(WM_CHAR, static_cast<unsigned char>(pair[0]));
    Send(WM_CHAR, static_cast<unsigned char>(pair[1]));
    ModelInsert(pair, wrenna::text::UndoMode::kTyping);
    return "typing a pair";
  }
  std::string TypeLineEnd() {
    Send(WM_CHAR, '\r');
    ModelInsert("\r\n", wrenna::text::UndoMode::kTyping);
    return "typing Enter";
  }
  std::string Backspace() {
    // As the message loop delivers it: the key, then the character TranslateMessage makes of it.
    Send(WM_KEYDOWN, VK_BACK);
    Send(WM_CHAR, '\b');
    model_.DeleteBackward();
    return "Backspace";
  }
  std::string DeleteKey() {
    Send(WM_KEYDOWN, VK_DELETE);
    model_.DeleteForward();
    return "Delete";
  }
  std::string SetSelection() {
    const int start = Offset(), end = rng_() % 4 == 0 ? start : Offset();
    Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    const size_t length = model_.Length();
    if (start < 0) {
      model_.Select(model_.Caret(), model_.Caret());
    } else {
      const auto clamp = [length](int v) { return v < 0 ? length : std::min<size_t>(static_cast<size_t>(v), length); };
      model_.Select(clamp(start), clamp(end));
    }
    return "EM_SETSEL " + std::to_string(start) + "," + std::to_string(end);
  }
  std::string ReplaceSelection(bool undoable) {
    const std::string bytes = Bytes(rng_() % 8 == 0 ? 300 : 12);
    Send(EM_REPLACESEL, undoable ? TRUE : FALSE, reinterpret_cast<LPARAM>(bytes.c_str()));
    ModelInsert(bytes, undoable ? wrenna::text::UndoMode::kNewStep : wrenna::text::UndoMode::kForgetAll);
    return undoable ? "EM_REPLACESEL undoable" : "EM_REPLACESEL not undoable";
  }
  std::string UndoMessage(bool byKey) {
    if (byKey) {
      Send(WM_CHAR, 0x1A);  // Ctrl+Z
    } else {
      Send(WM_UNDO);
    }
    model_.Undo();
    return byKey ? "Ctrl+Z" : "WM_UNDO";
  }
  std::string RedoKey() {
    Send(WM_CHAR, 0x19);  // Ctrl+Y
    model_.Redo();
    return "Ctrl+Y";
  }
  std::string Selected() const {
    return std::string(model_.Text().substr(model_.SelectionStart(), model_.SelectionEnd() - model_.SelectionStart()));
  }
  std::string CutMessage() {
    const std::string selected = Selected();
    Send(WM_CUT);
    if (!selected.empty()) {
      clipboard_ = selected;
      model_.ReplaceSelection("", wrenna::text::UndoMode::kNewStep);
    }
    EXPECT_EQ(ClipboardText(parent_), clipboard_) << "WM_CUT";
    return "WM_CUT";
  }
  std::string CopyMessage() {
    const std::string selected = Selected();
    Send(WM_COPY);
    if (!selected.empty()) clipboard_ = selected;
    EXPECT_EQ(ClipboardText(parent_), clipboard_) << "WM_COPY";
    return "WM_COPY";
  }
  std::string PasteMessage() {
    Send(WM_PASTE);
    if (!clipboard_.empty()) ModelInsert(clipboard_, wrenna::text::UndoMode::kNewStep);
    return "WM_PASTE";
  }
  std::string SetTextNearLimit() {
    std::string bytes;
    const size_t target = kLimit - 4 + rng_() % 9;
    while (bytes.size() < target) bytes += rng_() % 3 == 0 ? std::string(1, OneByte()) : Pair();
    bytes.resize(target);
    Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
    model_.SetText(bytes);
    lengthBefore_ = 0;
    return "WM_SETTEXT of " + std::to_string(target) + " bytes";
  }

  HWND edit_;
  HWND parent_;
  wrenna::text::TextBuffer model_;
  std::mt19937 rng_{20261220};
  std::string clipboard_;         // what the component last put on the clipboard
  bool maxTextExpected_ = false;  // the step's insertion was cut
  size_t lengthBefore_ = 0;       // the text's length before the step
};

TEST(TextViewSoak, RandomMessagesMatchTheBufferModel) {
  TextHost host(kParentClass, SoakParentProc);
  host.Open(640, 480, WS_OVERLAPPEDWINDOW);
  ASSERT_NE(0, host.viewClass());
  ASSERT_NE(0, host.parentClass());
  HWND parent = host.parent();
  ASSERT_NE(nullptr, parent);
  HWND edit =
      host.AddView(0, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE, 600, 400, kId);
  ASSERT_NE(nullptr, edit);
  SendMessageA(edit, EM_LIMITTEXT, kLimit, 0);
  PumpMessages();
  // Empty the clipboard so that a paste before the first cut or copy pastes nothing.
  if (OpenClipboard(parent)) {
    EmptyClipboard();
    CloseClipboard();
  }

  Soak soak(edit, parent);
  int step = 0;
  for (; step < kSteps && !testing::Test::HasFailure(); ++step) {
    const std::string what = soak.Step();
    soak.Check(what, step);
    if (step % 1000 == 999) {
      // Shown, the component is slower by far on every change (caret, scroll bars), so the run
      // stays hidden and shows itself now and then to paint what the steps left.
      ShowWindow(parent, SW_SHOWNOACTIVATE);
      UpdateWindow(edit);
      PumpMessages();
      ShowWindow(parent, SW_HIDE);
    }
  }
  EXPECT_EQ(kSteps, step);
  EXPECT_GT(soak.cuts, 100) << "the run should meet the limit often";
  RecordProperty("steps", step);
  RecordProperty("cuts", soak.cuts);
  std::printf("soak: %d steps, %d insertions cut at the limit\n", step, soak.cuts);
}

}  // namespace
