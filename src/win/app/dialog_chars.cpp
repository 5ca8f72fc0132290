// The message loop's hand-off to the open Find or Replace dialog.
//
// IsDialogMessageA turns the wParam of a WM_CHAR into a character on its own (under Wine each
// byte becomes a character of its own), so the lead and the trail byte of a two-byte character,
// which an ANSI loop takes as two WM_CHAR, reached the dialog's fields as two wrong characters
// ("・l" for 僕), by plain typing and through an input method alike. The loop joins the two
// bytes itself and hands the dialog the character whole, as a wide WM_CHAR, through
// IsDialogMessageW.
#include "win/app/app.h"

#include "core/text/sjis.h"
#include "win/edit/find.h"

namespace {

MSG g_heldLead{};  // a lead byte's WM_CHAR for the dialog, waiting for its trail; message 0 = none

bool IsForDialog(const MSG& msg) {
  return msg.hwnd != nullptr && (msg.hwnd == g_find.dialog || IsChild(g_find.dialog, msg.hwnd));
}

bool IsCharByte(const MSG& msg, bool (*test)(uint8_t)) {
  return msg.message == WM_CHAR && msg.wParam <= 0xFF && test(static_cast<uint8_t>(msg.wParam));
}

// A message for the dialog as the ANSI loop gives it, the dialog's keyboard handling first.
void OfferAnsi(MSG* msg) {
  if (IsDialogMessageA(g_find.dialog, msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

// The held lead byte and the trail byte in msg as one character; false when the pair is not a
// character of the code page (then both go on as they came).
bool OfferJoined(const MSG& lead, MSG* trail) {
  const char pair[2] = {static_cast<char>(lead.wParam), static_cast<char>(trail->wParam)};
  WCHAR wide = 0;
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, &wide, 1) != 1) return false;
  MSG joined = *trail;
  joined.wParam = wide;
  if (!IsDialogMessageW(g_find.dialog, &joined)) DispatchMessageW(&joined);
  return true;
}

}  // namespace

bool OfferToFindDialog(MSG* msg) {
  if (g_find.dialog == nullptr) {
    g_heldLead.message = 0;
    return false;
  }
  if (g_heldLead.message != 0) {
    MSG lead = g_heldLead;
    g_heldLead.message = 0;
    if (msg->hwnd == lead.hwnd && IsCharByte(*msg, wrenna::text::IsTrailByte) && OfferJoined(lead, msg)) return true;
    OfferAnsi(&lead);  // a lead byte that no trail byte followed goes on alone
  }
  if (IsForDialog(*msg) && IsCharByte(*msg, wrenna::text::IsLeadByte)) {
    g_heldLead = *msg;
    return true;
  }
  return IsDialogMessageA(g_find.dialog, msg) != FALSE;
}
