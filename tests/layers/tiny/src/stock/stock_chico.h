/*
 * Doubles the value it gets, so 3 comes back as 6.
 */
#pragma once
inline int cantidadStock(int v) { return v * 2; }
