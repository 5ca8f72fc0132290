// The input method's composition, drawn in the text as a platform multiline control draws it:
// in place of the selection, in the text's font, the rest of its line wrapped on after it as if it
// were typed there, the clauses underlined and the one being converted highlighted. The buffer
// takes the result only when it is committed, as one undo step within the limit; until then every
// reader of the text sees the committed text alone.
#include "win/text/view_state.h"

#include <imm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "win/support/handles.h"
#include "win/text/ime_source.h"

namespace wrenna::textview {
namespace {

// The window's input context, released again when it goes out of scope.
using InputContext = WindowLoan<HIMC, ImmGetContext, ImmReleaseContext>;

// The composition of the window's input context.
class ContextSource : public CompositionSource {
 public:
  std::string Read(HWND window, DWORD part) override {
    InputContext context(window);
    if (context.Get() == nullptr) return {};
    const LONG size = ImmGetCompositionStringA(context.Get(), part, nullptr, 0);
    if (size <= 0) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    const LONG got = ImmGetCompositionStringA(context.Get(), part, &bytes[0], static_cast<DWORD>(size));
    bytes.resize(got > 0 ? std::min<size_t>(static_cast<size_t>(got), bytes.size()) : 0);
    return bytes;
  }
  long CursorPosition(HWND window) override {
    InputContext context(window);
    return context.Get() == nullptr ? -1 : ImmGetCompositionStringA(context.Get(), GCS_CURSORPOS, nullptr, 0);
  }
  void Finish(HWND window, bool complete) override {
    InputContext context(window);
    if (context.Get() != nullptr)
      ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, complete ? CPS_COMPLETE : CPS_CANCEL, 0);
  }
  void Place(HWND window, POINT start, POINT caret, int lineHeight, HFONT font) override {
    InputContext context(window);
    if (context.Get() == nullptr) return;
    LOGFONTA logFont{};
    if (font != nullptr && GetObjectA(font, sizeof logFont, &logFont) != 0)
      ImmSetCompositionFontA(context.Get(), &logFont);
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = start;
    ImmSetCompositionWindow(context.Get(), &composition);
    // The candidate list goes under the caret's line and never covers it.
    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_EXCLUDE;
    candidate.ptCurrentPos = POINT{caret.x, caret.y + lineHeight};
    candidate.rcArea = RECT{caret.x, caret.y, caret.x + 1, caret.y + lineHeight};
    ImmSetCandidateWindow(context.Get(), &candidate);
  }
};

ContextSource g_contextSource;
CompositionSource* g_source = &g_contextSource;  // never null

// Lays out the composition's line anew and repaints the rows on screen that it changed: from
// its first row to the last of the old and new ones, or to the bottom when the rows after them move.
void Relayout(TextView& view) {
  const text::SplicedRows& s = view.ime.layout;
  const bool wasShown = !s.rows.empty();
  const size_t oldFirst = s.firstRow, oldEnd = s.firstRow + s.rows.size(), oldCount = ScreenRowCount(view);
  LayOutComposition(view);
  if (!wasShown && s.rows.empty()) return;
  const size_t first = std::min(wasShown ? oldFirst : SIZE_MAX, s.rows.empty() ? SIZE_MAX : s.firstRow);
  const size_t end = std::max(wasShown ? oldEnd : 0, s.rows.empty() ? 0 : s.firstRow + s.rows.size());
  InvalidateRows(view, first, ScreenRowCount(view) != oldCount ? SIZE_MAX : end - 1);
}

// Shows the composition string the input method now reports (empty: nothing is shown), its line
// wrapped anew with it, and keeps its cursor in view.
void ShowComposition(TextView& view, bool readString) {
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
  Relayout(view);
  if (!view.ime.composition.text.empty()) {
    ScrollCaretIntoView(view);  // brings the scroll bars up to date and places the caret too
  } else {
    UpdateScrollBars(view);
    PlaceCaret(view);
  }
}

// The result string replaces the selection as one undo step of its own, cut to the limit on a
// character boundary (EN_MAXTEXT when cut, as for typing).
void Commit(TextView& view, const std::string& result) {
  if (result.empty() || ReadOnly(view)) return;
  view.buffer.BreakTypingRun();  // a commit ends the run even when none of it fits
  ReplaceSelection(view, std::string_view(result.c_str()), text::UndoMode::kNewStep);
}

void OnComposition(TextView& view, LPARAM parts) {
  view.ime.composing = true;
  if ((parts & GCS_RESULTSTR) != 0) {
    const std::string result = g_source->Read(view.window, GCS_RESULTSTR);
    view.ime.composition = text::Composition{};  // the composition leaves the rows before the text changes
    Relayout(view);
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

}  // namespace

ScreenPlace CaretPlace(TextView& view) {
  const text::SplicedRows& s = view.ime.layout;
  if (!s.rows.empty()) return PlaceOfSplicedPos(view, s.insertAt + view.ime.composition.cursor);
  return PlaceOfOffset(view, CaretRow(view), view.buffer.Caret());
}

POINT CaretPoint(TextView& view) { return ClientPointOf(view, CaretPlace(view)); }

void PlaceImeWindows(TextView& view, POINT caret) {
  const text::SplicedRows& s = view.ime.layout;
  const POINT start = s.rows.empty() ? caret : ClientPointOf(view, PlaceOfSplicedPos(view, s.insertAt));
  g_source->Place(view.window, start, caret, view.metrics.lineHeight, view.font);
}

void FollowSelection(TextView& view) {
  if (!view.ime.composing || view.ime.composition.text.empty()) return;
  Relayout(view);
  UpdateScrollBars(view);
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
    case WM_CONTEXTMENU: CompleteComposition(view); return false;  // handled as usual afterwards
    default: return false;
  }
}

}  // namespace wrenna::textview

void SetCompositionSource(CompositionSource* source) {
  wrenna::textview::g_source = source != nullptr ? source : &wrenna::textview::g_contextSource;
}
