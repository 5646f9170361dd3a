// Placeholder so the library exists; its owner replaces this file.
namespace {}
