#pragma once
// The one size limit of the document: what the main edit control may hold, the block a load
// reads into (the limit less one byte, and a NUL), and the cap of a conversion's output.

namespace wrenna {

inline constexpr int kDocumentLimit = 60000;  // bytes the document text may hold

}  // namespace wrenna
