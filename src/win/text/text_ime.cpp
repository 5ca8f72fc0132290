// The input method's composition, drawn in the text as a platform multiline control draws it:
// at the caret (the selection's start), in the text's font, the text after it moved along, the
// clauses underlined and the one being converted highlighted. The buffer takes the result only
// when it is committed, as one undo step within the limit; until then every reader of the text
// sees the committed text alone.
#include "win/text/view_state.h"

#include <imm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "win/text/ime_source.h"

namespace wrenna::textview {
namespace {

// The window's input context, released again when it goes out of scope.
class InputContext {
 public:
  explicit InputContext(HWND window) : window_(window), context_(ImmGetContext(window)) {}
  ~InputContext() {
    if (context_ != nullptr) ImmReleaseContext(window_, context_);
  }
  InputContext(const InputContext&) = delete;
  InputContext& operator=(const InputContext&) = delete;
  HIMC get() const { return context_; }

 private:
  HWND window_;
  HIMC context_;
};

// The composition of the window's input context.
class ContextSource : public CompositionSource {
 public:
  std::string Read(HWND window, DWORD part) override {
    InputContext context(window);
    if (context.get() == nullptr) return {};
    const LONG size = ImmGetCompositionStringA(context.get(), part, nullptr, 0);
    if (size <= 0) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    const LONG got = ImmGetCompositionStringA(context.get(), part, &bytes[0], static_cast<DWORD>(size));
    bytes.resize(got > 0 ? std::min<size_t>(static_cast<size_t>(got), bytes.size()) : 0);
    return bytes;
  }
  long CursorPosition(HWND window) override {
    InputContext context(window);
    return context.get() == nullptr ? -1 : ImmGetCompositionStringA(context.get(), GCS_CURSORPOS, nullptr, 0);
  }
  void Finish(HWND window, bool complete) override {
    InputContext context(window);
    if (context.get() != nullptr) ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, complete ? CPS_COMPLETE : CPS_CANCEL, 0);
  }
  void Place(HWND window, POINT start, POINT caret, int lineHeight, HFONT font) override {
    InputContext context(window);
    if (context.get() == nullptr) return;
    LOGFONTA logFont{};
    if (font != nullptr && GetObjectA(font, sizeof logFont, &logFont) != 0) ImmSetCompositionFontA(context.get(), &logFont);
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = start;
    ImmSetCompositionWindow(context.get(), &composition);
    // The candidate list goes under the caret's line and never covers it.
    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_EXCLUDE;
    candidate.ptCurrentPos = POINT{caret.x, caret.y + lineHeight};
    candidate.rcArea = RECT{caret.x, caret.y, caret.x + 1, caret.y + lineHeight};
    ImmSetCandidateWindow(context.get(), &candidate);
  }
};

ContextSource g_contextSource;
CompositionSource* g_source = &g_contextSource;  // never null

// Width of bytes [from, to) of the composition in the text's font.
int CompositionWidth(TextView& view, size_t from, size_t to) {
  const std::string& text = view.ime.composition.text;
  int width = 0;
  for (size_t pos = from; pos < to;) {
    const size_t n = text::CharLengthAt(text.data(), text.size(), pos);
    width += CharWidth(view, text.data() + pos, n);
    pos += n;
  }
  return width;
}

// The row the composition shows on: the caret's, or the selection's first.
size_t CompositionRow(const TextView& view) {
  const size_t start = view.buffer.SelectionStart();
  return start == view.buffer.Caret() ? CaretRow(view) : view.rows.RowOfOffset(start);
}

// Client coordinates where the composition starts.
POINT CompositionStart(TextView& view) {
  return ClientPointOf(view, CompositionRow(view), view.buffer.SelectionStart());
}

// Repaints the row of the composition (the text after it moves along).
void InvalidateCompositionRow(TextView& view) {
  const size_t row = CompositionRow(view);
  InvalidateRows(view, row, row);
}

// Keeps the composition's caret in view while it grows past the window's edges.
void ScrollCompositionIntoView(TextView& view) {
  const size_t row = CompositionRow(view);
  const long long top = static_cast<long long>(row);
  if (top < view.topLine) ScrollToLine(view, top);
  else if (top >= view.topLine + VisibleLines(view)) ScrollToLine(view, top - VisibleLines(view) + 1);
  const int x = XOfOffset(view, row, view.buffer.SelectionStart()) + CompositionWidth(view, 0, view.ime.composition.cursor);
  const int width = ClientWidth(view) - 2 * kMargin;
  if (width > 0 && (x < view.scrollX || x >= view.scrollX + width)) ScrollToX(view, x - width * 2 / 3);
}

// Shows the composition string the input method now reports (empty: nothing is shown).
void ShowComposition(TextView& view, bool readString) {
  InvalidateCompositionRow(view);
  if (readString) {
    const std::string text = g_source->Read(view.window, GCS_COMPSTR);
    const std::string attributes = g_source->Read(view.window, GCS_COMPATTR);
    const std::string clauseBytes = g_source->Read(view.window, GCS_COMPCLAUSE);
    std::vector<uint32_t> clauses(clauseBytes.size() / sizeof(uint32_t));
    if (!clauses.empty()) std::memcpy(clauses.data(), clauseBytes.data(), clauses.size() * sizeof(uint32_t));
    view.ime.composition = text::MakeComposition(text, attributes, clauses, g_source->CursorPosition(view.window));
  } else {
    view.ime.composition = text::Composition{};
  }
  InvalidateCompositionRow(view);
  if (!view.ime.composition.text.empty()) ScrollCompositionIntoView(view);
  PlaceCaret(view);
}

// The result string replaces the selection as one undo step of its own, cut to the limit on a
// character boundary (EN_MAXTEXT when cut, as for typing).
void Commit(TextView& view, const std::string& result) {
  if (result.empty() || ReadOnly(view)) return;
  view.buffer.BreakTypingRun();
  ReplaceSelection(view, std::string_view(result.c_str()), text::UndoMode::kNewStep);
  view.buffer.BreakTypingRun();
}

void OnComposition(TextView& view, LPARAM parts) {
  view.ime.composing = true;
  if ((parts & GCS_RESULTSTR) != 0) {
    const std::string result = g_source->Read(view.window, GCS_RESULTSTR);
    view.ime.composition = text::Composition{};  // the composition leaves the row before the text moves
    InvalidateCompositionRow(view);
    Commit(view, result);
  }
  // Any part of the composition reported (the cursor alone, too) is read afresh, whole; no part
  // reported with no result means the composition was dropped.
  constexpr LPARAM kCompositionParts = GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS;
  ShowComposition(view, (parts & kCompositionParts) != 0);
}

void StartComposition(TextView& view) {
  view.pendingLead = 0;
  view.ime.composing = true;
  view.ime.composition = text::Composition{};
  PlaceCaret(view);
}

void EndComposition(TextView& view) {
  view.ime.composing = false;
  ShowComposition(view, false);
}

// Focus leaving, or a click, completes the composition, as the platform's controls do. An input
// method that does not answer at once keeps its text for its next message (Wine's XIM bridge
// does: committing what is shown here would give it twice); the view stops showing it.
void CompleteComposition(TextView& view) {
  if (!view.ime.composing) return;
  g_source->Finish(view.window, true);
  if (view.ime.composing) EndComposition(view);
}

// The dotted or solid underline of one run, thick for the clause being worked on.
void Underline(HDC dc, int left, int right, int bottom, text::ClauseStyle style, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush == nullptr) return;
  const int thickness = style == text::ClauseStyle::kTargetInput ? 2 : 1;
  if (style == text::ClauseStyle::kInput) {
    for (int x = left; x < right; x += 2) {
      const RECT dot{x, bottom - 1, x + 1, bottom};
      FillRect(dc, &dot, brush);
    }
  } else {
    const RECT line{left, bottom - thickness, right, bottom};
    FillRect(dc, &line, brush);
  }
  DeleteObject(brush);
}

}  // namespace

POINT CaretPoint(TextView& view) {
  if (!view.ime.composing || view.ime.composition.text.empty()) {
    return ClientPointOf(view, CaretRow(view), view.buffer.Caret());
  }
  POINT at = CompositionStart(view);
  at.x += CompositionWidth(view, 0, view.ime.composition.cursor);
  return at;
}

void PlaceImeWindows(TextView& view, POINT caret) {
  const POINT start = view.ime.composing ? CompositionStart(view) : caret;
  g_source->Place(view.window, start, caret, view.metrics.lineHeight, view.font);
}

void PaintComposition(TextView& view, HDC dc, const RECT& client, const RECT& area) {
  const text::Composition& c = view.ime.composition;
  if (!view.ime.composing || c.text.empty()) return;
  const int lineHeight = view.metrics.lineHeight;
  const POINT at = CompositionStart(view);
  // Only rows that the paint drew whole are in dc: those from the row of area.top down.
  const int firstRow = std::max<int>(0, area.top / lineHeight * lineHeight);
  if (at.y < firstRow || at.y >= area.bottom || at.y + lineHeight <= 0) return;
  const int width = CompositionWidth(view, 0, c.text.size());
  if (at.x + width < client.right) {
    BitBlt(dc, at.x + width, at.y, client.right - at.x - width, lineHeight, dc, at.x, at.y, SRCCOPY);
  }
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
  int x = at.x;
  std::vector<INT> dx;
  for (const text::ClauseRun& run : c.runs) {
    dx.clear();
    int runWidth = 0;
    for (size_t pos = run.start; pos < run.end;) {
      const size_t n = text::CharLengthAt(c.text.data(), c.text.size(), pos);
      const int w = CharWidth(view, c.text.data() + pos, n);
      dx.push_back(w);
      if (n == 2) dx.push_back(0);  // a two-byte character's advance is all on its lead byte
      runWidth += w;
      pos += n;
    }
    const bool target = run.style == text::ClauseStyle::kTarget;
    SetTextColor(dc, target ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    SetBkColor(dc, target ? GetSysColor(COLOR_HIGHLIGHT) : back);
    const RECT cell{x, at.y, x + runWidth, at.y + lineHeight};
    ExtTextOutA(dc, x, at.y, ETO_OPAQUE, &cell, c.text.data() + run.start, static_cast<UINT>(run.end - run.start), dx.data());
    // A pixel's gap at each clause's end keeps neighbouring clauses apart.
    if (!target) Underline(dc, x, x + runWidth - 1, at.y + lineHeight, run.style, text);
    x += runWidth;
  }
}

bool HandleImeMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_IME_SETCONTEXT:
      // The component draws the composition itself: the input method's own window stays hidden.
      if (wParam != 0) lParam &= ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW);
      *result = DefWindowProcA(view.window, message, wParam, lParam);
      return true;
    case WM_IME_STARTCOMPOSITION: StartComposition(view); return true;
    case WM_IME_COMPOSITION: OnComposition(view, lParam); return true;
    case WM_IME_ENDCOMPOSITION: EndComposition(view); return true;
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_CONTEXTMENU:
      CompleteComposition(view);
      return false;  // handled as usual afterwards
    default: return false;
  }
}

}  // namespace wrenna::textview

void SetCompositionSource(CompositionSource* source) {
  wrenna::textview::g_source = source != nullptr ? source : &wrenna::textview::g_contextSource;
}
