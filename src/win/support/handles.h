#pragma once
// Small owners of the platform's resources: each gives back what it holds when it leaves its
// scope, with the calls a hand-written release would make, in the same order. None can be
// copied. A member that releases early (Close, Free, Unlock) is for where the release must come
// before a later call: a file closed before its message box, a block unlocked before it is handed on.
#include <windows.h>

// A file handle from CreateFileA; INVALID_HANDLE_VALUE when the open failed.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Closes the file now, if it is open.
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;  // INVALID_HANDLE_VALUE once closed
};

// A movable global block, locked for its life: GlobalAlloc and GlobalLock, then GlobalUnlock and
// GlobalFree. Bytes() is null when the block could not be had or locked.
class LockedBlock {
 public:
  // Takes a block already allocated (or null) and locks it.
  explicit LockedBlock(HGLOBAL handle)
      : handle_(handle), bytes_(handle != nullptr ? static_cast<char*>(GlobalLock(handle)) : nullptr) {}
  LockedBlock(UINT flags, SIZE_T size) : LockedBlock(GlobalAlloc(flags, size)) {}
  ~LockedBlock() { Free(); }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  char* Bytes() const { return bytes_; }
  HGLOBAL Handle() const { return handle_; }
  // Unlocks the block now; it stays owned.
  void Unlock() {
    if (bytes_ != nullptr) GlobalUnlock(handle_);
    bytes_ = nullptr;
  }
  // Unlocks and frees the block now.
  void Free() {
    Unlock();
    if (handle_ != nullptr) GlobalFree(handle_);
    handle_ = nullptr;
  }
  // Gives the (unlocked) block to its new owner, such as the clipboard, which frees it.
  void HandOver() {
    Unlock();
    handle_ = nullptr;
  }

 private:
  HGLOBAL handle_;  // null once freed or handed over
  char* bytes_;     // non-null only while locked
};

// A lock on a global block someone else owns (the clipboard's data): GlobalLock, then GlobalUnlock.
class GlobalLockOf {
 public:
  explicit GlobalLockOf(HANDLE handle)
      : handle_(handle), bytes_(handle != nullptr ? static_cast<const char*>(GlobalLock(handle)) : nullptr) {}
  ~GlobalLockOf() {
    if (bytes_ != nullptr) GlobalUnlock(handle_);
  }
  GlobalLockOf(const GlobalLockOf&) = delete;
  GlobalLockOf& operator=(const GlobalLockOf&) = delete;

  const char* Bytes() const { return bytes_; }  // null when there was no block or no lock
  SIZE_T Size() const { return GlobalSize(handle_); }

 private:
  HANDLE handle_;
  const char* bytes_;
};

// A buffer from the process heap: HeapAlloc, then HeapFree. Bytes() is null without memory.
class HeapBuffer {
 public:
  HeapBuffer(DWORD flags, SIZE_T size)
      : heap_(GetProcessHeap()), bytes_(static_cast<char*>(HeapAlloc(heap_, flags, size))) {}
  ~HeapBuffer() {
    if (bytes_ != nullptr) HeapFree(heap_, 0, bytes_);
  }
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;

  char* Bytes() const { return bytes_; }

 private:
  HANDLE heap_;
  char* bytes_;
};

// A handle released by one call at the end, unless it is null.
template <typename Handle, BOOL(WINAPI* kRelease)(Handle)>
class Owned {
 public:
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() {
    if (handle_ != nullptr) kRelease(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle Get() const { return handle_; }

 private:
  Handle handle_;
};

// A GDI object this code created (a font, a brush, a bitmap): DeleteObject at the end.
using GdiObject = Owned<HGDIOBJ, DeleteObject>;
// A memory device context from CreateCompatibleDC: DeleteDC at the end.
using MemoryDc = Owned<HDC, DeleteDC>;

// An object selected into a device context: SelectObject, then the object it replaced selected
// back. A null object selects nothing.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;  // what the selection replaced; null when nothing was selected
};

// A handle a window lends out (GetDC, ImmGetContext), given back to that window at the end
// unless it is null.
template <typename Handle, Handle(WINAPI* kGet)(HWND), int(WINAPI* kRelease)(HWND, Handle)>
class WindowLoan {
 public:
  explicit WindowLoan(HWND window) : window_(window), handle_(kGet(window)) {}
  ~WindowLoan() {
    if (handle_ != nullptr) kRelease(window_, handle_);
  }
  WindowLoan(const WindowLoan&) = delete;
  WindowLoan& operator=(const WindowLoan&) = delete;

  Handle Get() const { return handle_; }

 private:
  HWND window_;
  Handle handle_;  // null when the window lent nothing
};

// A window's device context from GetDC (null: the screen's), released with ReleaseDC.
using WindowDc = WindowLoan<HDC, GetDC, ReleaseDC>;

// The clipboard, open for this window from construction to Close or the end of the scope.
class OpenClipboardFor {
 public:
  explicit OpenClipboardFor(HWND window) : open_(OpenClipboard(window) != FALSE) {}
  ~OpenClipboardFor() { Close(); }
  OpenClipboardFor(const OpenClipboardFor&) = delete;
  OpenClipboardFor& operator=(const OpenClipboardFor&) = delete;

  bool IsOpen() const { return open_; }
  // Closes the clipboard now, if this opened it.
  void Close() {
    if (open_) CloseClipboard();
    open_ = false;
  }

 private:
  bool open_;
};
