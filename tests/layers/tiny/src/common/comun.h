/*
 * Returns its argument unchanged and includes nothing, so other libraries can call it.
 */
#pragma once
inline int redondeoComun(int v) { return v; }
