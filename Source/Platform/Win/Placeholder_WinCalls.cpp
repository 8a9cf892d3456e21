// Placeholder so the library builds while it is empty; remove once real sources exist.
namespace { [[maybe_unused]] int placeholder_WinCalls = 0; }
