// Engine libraries compute without a window: their sources are compiled with
// this folder ahead of Qt's headers, so any Qt Widgets header stops here.
#error "Qt Widgets is not available to an engine library: move the widget code to the folder's forms/ library"
