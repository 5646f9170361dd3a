/*
 * Adds one to the value it gets, so 2 gives 3.
 */
#pragma once
inline int buscaCodigo(int v) { return v + 1; }
