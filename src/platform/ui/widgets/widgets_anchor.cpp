// platform_widgets must exist even before its first widget lands, so that
// every subsystem can link it unconditionally.
namespace platform { void widgetsLibraryAnchor() {} }
